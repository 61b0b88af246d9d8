#pragma once

#include <QPixmap>

// The program's 16 x 16 artwork, drawn in code so the resources stay text.
namespace pictures {

QPixmap phone();
QPixmap cut();
QPixmap copy();
QPixmap paste();
QPixmap remove();
QPixmap download();
QPixmap info();
QPixmap connected(); // the cable drawn whole from lower left to upper right
QPixmap disconnected(); // the same cable with its lower right part broken off
QPixmap desktop(); // a house
QPixmap up(); // an up arrow, sized for the 64 x 24 up button
QPixmap addFavourite();
QPixmap favourites();
QPixmap notePad(); // a note pad with a pencil

} // namespace pictures
