#pragma once

#include <QStringList>

// The favourites list on the phone page; written only by the favourite folders.
struct FavouritesState
{
    // The phone path of each item of the favourites list, in list order.
    QStringList favouritePaths;
};
