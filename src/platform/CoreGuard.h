#pragma once
// Forced into every GUI-free library: linking Widgets there is a layering mistake.
#if defined(QT_WIDGETS_LIB)
#error "a core library must not link Qt Widgets"
#endif
