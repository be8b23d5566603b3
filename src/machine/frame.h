// The picture a host shows: which rows of video memory changed since it last took them, in ARGB.
#pragma once
#include <cstdint>

#include "machine/vga.h"

// What the frame keeps, a part of the machine's value (machine.h).
struct FrameState {
    uint8_t Taken[ScreenHeight][4 * BytesPerLine];   // each row's plane bytes as last taken, plane by plane
    bool Known;                                      // Taken holds a picture; false: the next take gives every row
};

// Rows First to First + Count - 1 of the screen.
struct RowRun {
    int First;   // top row, 0 to 479
    int Count;   // rows in the run, at least 1
};

// At most this many runs: every other row changed.
constexpr int MaxRowRuns = 240;

// Compares video memory with the picture last taken, row by row, and takes the rows that differ:
// fills runs with them, top to bottom, and returns how many runs there are. A write that left a
// row's bytes as they were, or a clear and rewrite of the same picture, gives no run.
int FrameTakeChangedRows(RowRun (&runs)[MaxRowRuns]);
// Forgets the picture taken: the next take gives every row (a new window or texture).
void FrameForget();
// Whether video memory was written since the host last saw it: a cheap test before taking rows.
bool FrameWritten();
// The host has seen the writes so far.
void FrameSeen();
// The host needs the whole picture again (a new window, or one that lost its contents): every
// row is taken next time, and the picture counts as written.
void FrameRedrawAll();
// Rows first to first + count - 1 of video memory as ARGB8888 pixels through the standard
// palette, each row pitch bytes after the one above it.
void FrameConvertRows(int first, int count, uint32_t* pixels, int pitch);
