#pragma once
// Every control carries its id from the dialog tables: as the object name "id<N>" and as
// the property "controlId", so tests and scripts find it.
#include <QString>
#include <QWidget>

namespace ui {

inline QString controlName(int id)
{
    return QStringLiteral("id%1").arg(id);
}

template <typename W>
W* withId(W* widget, int id)
{
    widget->setObjectName(controlName(id));
    widget->setProperty("controlId", id);
    return widget;
}

// The "A|*.a|B|*.*||" filters of the file chooser in Qt's "A (*.a);;B (*.*)" form.
QString qtFilter(const char* windowsFilter);

// UTF-8 std::string <-> QString.
inline QString qs(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
inline std::string ss(const QString& text)
{
    return text.toStdString();
}

} // namespace ui
