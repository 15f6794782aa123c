#pragma once

#include <QLineEdit>

class QToolButton;

// The sidebar's search field: the filter image in front, and a clear button at its end
// that shows while the field is edited and stays while it holds text.
class SidebarSearchField final : public QLineEdit
{
    Q_OBJECT

public:
    explicit SidebarSearchField(QWidget *parent = nullptr);

    QToolButton *clearButton() const { return m_clearButton; }
    // Empties the field; its text change announces the empty search.
    void clearButtonAction();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void updateImages();
    void placeClearButton();

    QToolButton *m_clearButton = nullptr;
    QAction *m_filterImage = nullptr;
};
