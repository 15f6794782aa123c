#pragma once

#include <QWidget>

class ProgressIndicator;
class QLabel;
class QLineEdit;
class QListView;

// The Smartbar's content: the search area, 56 high (the magnifier, the search field in a
// large type, the spinner, and the no-result text at its right end), and below it the list
// of result rows, which scrolls vertically only.
class SmartbarWindowView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int searchAreaHeight = 56;

    explicit SmartbarWindowView(QWidget *parent = nullptr);
    ~SmartbarWindowView() override;

    QLabel *addImageView() const { return m_addImageView; }
    QLineEdit *searchTextField() const { return m_searchTextField; }
    ProgressIndicator *progressIndicator() const { return m_progressIndicator; }
    QLabel *noResultsTextField() const { return m_noResultsTextField; }
    QListView *tableView() const { return m_tableView; }
    // The text at the right end of the search area, shortened to fit beside the field (the
    // whole text in its tooltip).
    void showMessage(const QString &text);
    static constexpr int messageMaximumWidth = 260;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void applyPalette();

    QWidget *m_searchFieldContainerView;
    QLabel *m_addImageView;
    QLineEdit *m_searchTextField;
    ProgressIndicator *m_progressIndicator;
    QLabel *m_noResultsTextField;
    QListView *m_tableView;
};
