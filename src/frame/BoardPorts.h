#pragma once
// What the operation panel and the stop-name window change or read on the
// board, besides the fare engine's and the options' interfaces. The board
// implements them; neither window reaches its controls.
#include <QImage>
#include <QtGlobal>

// The panel picture shown, and the held pictures imgRes(0..2) of the
// backlight states. Pictures, not pixmaps: the built-in one stays in its
// compiled-in colour-indexed pixels and is converted only where drawn.
class IBoardPicture {
public:
    virtual ~IBoardPicture() = default;
    virtual void SetBoardPicture(const QImage& picture) = 0;
    virtual QImage ImgRes(int i) const = 0;
};

// The pace of the board's stop-name scroller: its Speed and ScrollStartWait,
// which the panel's scroll bars set.
class IScrollerPace {
public:
    virtual ~IScrollerPace() = default;
    virtual qint16 ScrollSpeed() const = 0;
    virtual qint32 ScrollStartWait() const = 0;
    // Speed first, then the wait.
    virtual void SetScrollPace(qint16 speed, qint32 startWait) = 0;
};
