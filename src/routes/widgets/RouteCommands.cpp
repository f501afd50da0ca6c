/*
 * Wraps each change to a RouteDocument in an undo command whose redo and undo call the document's
 * own methods. QUndoStack runs redo when a command is pushed, so making a command changes nothing
 * yet. A command holds a reference to its document, which must therefore outlive the stack. Stop
 * positions are those at the time of the push; they hold again at each undo and redo because the
 * stack goes through its commands in order.
 */
#include "routes/widgets/RouteCommands.h"

namespace {

class SetFieldCommand : public QUndoCommand {
public:
    // The old text is read now, while the document still has it; after the first redo it could not
    // be found there.
    SetFieldCommand(RouteDocument& doc, int stop, int field, const QString& text)
        : doc_(doc)
        , change_ { stop, field, doc.Text(stop, field), text }
    {
        setText(QStringLiteral("入力"));
    }
    void redo() override { doc_.Apply({ change_ }, true); }
    void undo() override { doc_.Apply({ change_ }, false); }

private:
    RouteDocument& doc_;
    CellChange change_;
};

class PlanCommand : public QUndoCommand {
public:
    PlanCommand(RouteDocument& doc, EditPlan plan, const QString& what)
        : doc_(doc)
        , plan_(std::move(plan))
    {
        setText(what);
    }
    // One plan serves both ways, with the flag as direction, so a fill of many cells is a single
    // undo step.
    void redo() override { doc_.Run(plan_, true); }
    void undo() override { doc_.Run(plan_, false); }

private:
    RouteDocument& doc_;
    EditPlan plan_;
};

class InsertCommand : public QUndoCommand {
public:
    InsertCommand(RouteDocument& doc, int at, int count)
        : doc_(doc)
        , at_(at)
    {
        setText(QStringLiteral("停留所の挿入"));
        // The stops are made once and kept, so a redo after an undo inserts the same ones. For two
        // stops at 4 they are NewStop(4) and NewStop(5).
        for (int i = 0; i < count; ++i)
            stops_.push_back(RouteDocument::NewStop(at + i));
    }
    void redo() override { doc_.InsertStops(at_, stops_); }
    void undo() override { doc_.RemoveStops(at_, static_cast<int>(stops_.size())); }

private:
    RouteDocument& doc_;
    int at_;
    std::vector<RouteStop> stops_;
};

class RemoveCommand : public QUndoCommand {
public:
    RemoveCommand(RouteDocument& doc, int at, int count)
        : doc_(doc)
        , at_(at)
        , count_(count)
    {
        setText(QStringLiteral("停留所の削除"));
    }
    // Each redo takes the removed stops from the document, so undo puts back their full contents
    // and not blank stops.
    void redo() override { removed_ = doc_.RemoveStops(at_, count_); }
    void undo() override { doc_.InsertStops(at_, removed_); }

private:
    RouteDocument& doc_;
    int at_;
    int count_;
    std::vector<RouteStop> removed_;
};

class MoveCommand : public QUndoCommand {
public:
    MoveCommand(RouteDocument& doc, int from, int to)
        : doc_(doc)
        , from_(from)
        , to_(to)
    {
        setText(QStringLiteral("停留所の移動"));
    }
    void redo() override { doc_.MoveStop(from_, to_); }
    // A move is undone by the opposite move: 2 to 5 goes back as 5 to 2.
    void undo() override { doc_.MoveStop(to_, from_); }

private:
    RouteDocument& doc_;
    int from_;
    int to_;
};

class AddLanguageCommand : public QUndoCommand {
public:
    AddLanguageCommand(RouteDocument& doc, const QString& tag)
        : doc_(doc)
        , tag_(tag)
    {
        setText(QStringLiteral("言語の追加"));
    }
    void redo() override { doc_.AddLanguage(tag_); }
    // The commands after this one are undone first, so its language is last.
    void undo() override { doc_.RemoveLastLanguage(); }

private:
    RouteDocument& doc_;
    QString tag_;
};

} // namespace

// The caller owns the returned command until it is pushed on a stack.
QUndoCommand* RouteCommands::SetField(RouteDocument& doc, int stop, int field, const QString& text)
{
    return new SetFieldCommand(doc, stop, field, text);
}

QUndoCommand* RouteCommands::RunPlan(RouteDocument& doc, EditPlan plan, const QString& what)
{
    return new PlanCommand(doc, std::move(plan), what);
}

QUndoCommand* RouteCommands::InsertStops(RouteDocument& doc, int at, int count)
{
    return new InsertCommand(doc, at, count);
}

QUndoCommand* RouteCommands::RemoveStops(RouteDocument& doc, int at, int count)
{
    return new RemoveCommand(doc, at, count);
}

QUndoCommand* RouteCommands::MoveStop(RouteDocument& doc, int from, int to)
{
    return new MoveCommand(doc, from, to);
}

QUndoCommand* RouteCommands::AddLanguage(RouteDocument& doc, const QString& tag)
{
    return new AddLanguageCommand(doc, tag);
}
