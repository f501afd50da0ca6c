#pragma once
// A board host whose cell dialog the test answers, so no modal dialog opens.
#include "frame/WindowHosts.h"

#include <functional>

struct AnsweringBoardHost : BoardHost {
    std::function<int(M_Degit& cell)> answer;
    int ShowSetDlg(M_Degit& cell) override { return answer ? answer(cell) : 0; }
};
