#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Reads one data-channel frame (start marker, file bytes, end marker) as its deliveries
// arrive, releasing the file bytes as soon as they are known to be file bytes, so a file
// of any size passes through a few bytes of state.
//
// With the file's size known the frame is taken by its length: bytes equal to the end
// marker inside the file cannot end it early. Without it the protocol's own rule holds:
// the frame ends where a delivery ends with the end marker. When the bytes after the
// known length are not the end marker the size was wrong (the file grew since it was
// listed) and the marker rule takes over from there. A file that shrank (or vanished:
// the phone then sends an empty frame) ends with the end marker short of its length;
// the reader cannot tell that from file bytes equal to the marker followed by more, so
// in both modes the last 8 bytes taken are held back until later bytes show they are
// file bytes, and whoever feeds the reader decides when a frame that may have ended early
// has (endEarly).
namespace dataFrame {

struct Cursor
{
    qint64 seen = 0; // bytes of this frame taken so far, markers included
    qint64 contentSize = -1; // the file's size when known; -1: the end marker decides
    QByteArray held; // the last bytes taken (at most 8), not yet released: they may be the end marker
};

enum class Status { incomplete, complete };

// File bytes released by one delivery, in order: first some the cursor held back, then a
// part of the delivery. Views, not copies, so bytes nobody keeps are never copied; they
// stay valid while the cursor given to read() and the delivery do.
struct Content
{
    QByteArrayView held;
    QByteArrayView delivered;
};

struct Step
{
    Status status = Status::incomplete;
    Content content;
    qsizetype consumed = 0; // bytes of the delivery that belong to this frame
    Cursor next; // the cursor for the rest; a fresh one once the frame is complete
    bool sizeMismatch = false; // this step found the frame not to be the known size
};

Step read(const Cursor &cursor, QByteArrayView delivery);

// Whether the frame may have ended where the cursor stands: its size is known and not yet
// reached, and the last 8 bytes taken, all after the start marker, are the end marker.
bool mayHaveEndedEarly(const Cursor &cursor);

// Ends such a frame where the cursor stands: complete, with sizeMismatch set, releasing
// nothing more (the bytes held are its end marker; the file bytes before them are out).
// Any other cursor is left as it is: an incomplete step that consumed nothing.
Step endEarly(const Cursor &cursor);

} // namespace dataFrame
