#pragma once
// The command bar of a route window as data: one control row per value of
// the window's enum `Id`, in its order (`Id::Count` last), read as the table
// the control builder takes and as the name of a control.
#include "platform/widgets/ControlTable.h"

#include <QtGlobal>

#include <utility>
#include <vector>

template <typename Id> class BarTable {
public:
    struct Entry {
        Id id;
        ControlRow row;
    };

    explicit BarTable(std::vector<Entry> entries)
        : entries_(std::move(entries))
    {
        // A row out of its place would give a control another's name.
        if (entries_.size() != static_cast<size_t>(Id::Count))
            qFatal("the bar has %zu rows for %d controls", entries_.size(), static_cast<int>(Id::Count));
        for (size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i].id != static_cast<Id>(i))
                qFatal("bar row %zu (%s) is not at its control's place", i,
                    qUtf8Printable(entries_[i].row.name));
            table_.push_back(entries_[i].row);
        }
    }

    const ControlTable& Table() const { return table_; }
    QString NameOf(Id id) const { return entries_[static_cast<size_t>(id)].row.name; }

private:
    std::vector<Entry> entries_;
    ControlTable table_;
};
