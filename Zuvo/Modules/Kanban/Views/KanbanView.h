#pragma once

#include <QWidget>

class UnidirectionalScrollView;

// The root view of the board: a horizontal scroll area over the row of columns. The row
// is as wide as its expanded columns; when the board is narrower it scrolls sideways,
// when it is wider the row keeps its width at the left edge.
class KanbanView final : public QWidget
{
    Q_OBJECT

public:
    explicit KanbanView(QWidget *parent = nullptr);

    UnidirectionalScrollView *scrollView() const { return m_scrollView; }
    // The row of columns in the scroll area.
    void setDocumentView(QWidget *document);
    QWidget *documentView() const { return m_document; }

    // The width the columns need.
    void updateDocumentWidth(int width);
    int documentWidth() const { return m_documentWidth; }

signals:
    // The board's width changed; it was that wide before.
    void resized(int oldWidth);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void applyColors();

    UnidirectionalScrollView *m_scrollView;
    QWidget *m_document = nullptr;
    int m_documentWidth = 0;
};
