#pragma once
// The board shows 126 fare cells, each with a ticket-number label above it.

constexpr int kBoardCells = 126;
