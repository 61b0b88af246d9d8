#pragma once

// The running upload or phone-side move: the position (from 1) of the entry sent or
// asked to move last; 0 while neither runs. Written only by the upload and move runs.
struct TransferRunState
{
    int uploadIndex = 0;
};

// List index of a 1-based counter such as uploadIndex; -1 when the counter is 0.
constexpr qsizetype oneBased(int counter)
{
    return qsizetype(counter) - 1;
}
