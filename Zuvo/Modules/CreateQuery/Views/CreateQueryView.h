#pragma once

#include "UI/RootView.h"

#include <QWidget>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QToolButton;
class QueryPredicateEditor;

// The query builder's sheet: a title, the name of the list or quick filter, a box with
// the editor of rows (with its own title and the button that adds a compound row), and
// the help, cancel and save buttons.
class CreateQueryView final : public QWidget, public RootView
{
    Q_OBJECT

public:
    static constexpr int minimumEditorWidth = 500;

    explicit CreateQueryView(QWidget *parent = nullptr);
    ~CreateQueryView() override;

    QueryPredicateEditor *predicateEditor() const { return m_predicateEditor; }
    QScrollArea *predicateScrollView() const { return m_predicateScrollView; }
    QLabel *titleTextField() const { return m_titleTextField; }
    QLabel *filterNameTitleTextField() const { return m_filterNameTitleTextField; }
    QLineEdit *filterNameTextField() const { return m_filterNameTextField; }
    QLabel *predicateEditorTitleTextField() const { return m_predicateEditorTitleTextField; }
    QFrame *box() const { return m_box; }
    QToolButton *helpButton() const { return m_helpButton; }
    QPushButton *addCompoundButton() const { return m_addCompoundButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    QPushButton *saveButton() const { return m_saveButton; }

    void setupConstraints(QObject *viewController) override;

signals:
    // The least size of the view changed: its rows need more or less room.
    void minimumSizeChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The rows are never wider than the box: it is as wide as their widest needs.
    void fitEditorWidth();

    QueryPredicateEditor *m_predicateEditor;
    QScrollArea *m_predicateScrollView;
    QLabel *m_titleTextField;
    QLabel *m_filterNameTitleTextField;
    QLineEdit *m_filterNameTextField;
    QLabel *m_predicateEditorTitleTextField;
    QFrame *m_box;
    QToolButton *m_helpButton;
    QPushButton *m_addCompoundButton;
    QPushButton *m_cancelButton;
    QPushButton *m_saveButton;
};
