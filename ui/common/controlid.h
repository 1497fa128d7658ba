// Control ids of the panel and dialogs: each control carries its id as the
// object name "ctl<id>" and as the property "controlId", so tests and the
// renderer find a control by the number in the tables.
#pragma once

#include <QString>
#include <QWidget>

namespace ui {

QString controlName(int id);
// Names the widget after its id and returns it, for chaining at creation.
template <typename W>
W* withId(W* widget, int id)
{
    widget->setObjectName(controlName(id));
    widget->setProperty("controlId", id);
    return widget;
}

// The descendant of `root` with that id, or nullptr.
template <typename W = QWidget>
W* findControl(const QWidget& root, int id)
{
    return root.findChild<W*>(controlName(id));
}

} // namespace ui
