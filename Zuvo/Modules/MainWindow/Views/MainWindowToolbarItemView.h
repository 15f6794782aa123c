#pragma once

#include <QString>
#include <QWidget>

class QLabel;

// One item of the main window's toolbar: its control with its label under it. The item's
// objectName is its identifier.
class MainWindowToolbarItemView final : public QWidget
{
    Q_OBJECT

public:
    MainWindowToolbarItemView(const QString &identifier, QWidget *control, const QString &label, QWidget *parent = nullptr);

    QWidget *control() const { return m_control; }
    QString label() const;
    // Icons only: the label is hidden.
    void setLabelVisible(bool visible);

private:
    QWidget *m_control;
    QLabel *m_label = nullptr;
};
