#pragma once

#include "UI/SearchTableHeaderViewDelegate.h"
#include "UI/WeakDelegate.h"

#include <QWidget>

class NoVibrancySearchField;
class QLabel;

// The search header of pick lists: a magnifier and a borderless search field. The text
// after every edit, Return, and the Up and Down arrows go to the delegate; the arrows never
// move the text cursor.
class SearchTableHeaderView : public QWidget
{
    Q_OBJECT

public:
    explicit SearchTableHeaderView(QWidget *parent = nullptr);

    WeakDelegate<SearchTableHeaderViewDelegate> delegate;

    NoVibrancySearchField *searchField() const { return m_searchField; }
    QLabel *searchIconImageView() const { return m_searchIcon; }
    QString searchPlaceHolder() const { return m_searchPlaceHolder; }

    QSize sizeHint() const override { return QSize(300, 50); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void applyPalette();

    NoVibrancySearchField *m_searchField = nullptr;
    QLabel *m_searchIcon = nullptr;
    QString m_searchPlaceHolder;
};
