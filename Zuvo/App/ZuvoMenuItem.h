#pragma once

#include <QAction>
#include <QVariant>

// A menu item that carries an object for whoever built the menu (the sidebar's items).
class ZuvoMenuItem final : public QAction
{
    Q_OBJECT

public:
    using QAction::QAction;

    const QVariant &object() const { return m_object; }
    void setObject(QVariant object) { m_object = std::move(object); }

private:
    QVariant m_object;
};
