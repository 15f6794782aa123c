// The main window's two filter fields, the sidebar's and the quick filter bar's, as a screen
// reader finds them: named apart, and every button in them named.
#include "Modules/QuickFiltersTitlebar/Views/QuickFiltersTitlebarView.h"
#include "Modules/Sidebar/Views/SidebarSearchField.h"
#include "Modules/Sidebar/Views/SidebarView.h"

#include <QAccessible>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

TEST(FilterFields, TheTwoFiltersOfTheWindowAreNamedApartAndTheirButtonsAreNamed)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *sidebar = new SidebarView;
    auto *bar = new QuickFiltersTitlebarView;
    layout->addWidget(sidebar);
    layout->addWidget(bar);
    window.show();

    QLineEdit *fields[] = { sidebar->searchField(), bar->searchField() };
    QStringList names;
    for (QLineEdit *field : fields) {
        field->setText(QStringLiteral("abc")); // the clear buttons show
        QAccessibleInterface *text = QAccessible::queryAccessibleInterface(field);
        ASSERT_TRUE(text);
        names.append(text->text(QAccessible::Name));
        EXPECT_FALSE(names.last().isEmpty());
        int buttons = 0;
        for (int child = 0; child < text->childCount(); ++child) {
            QAccessibleInterface *button = text->child(child);
            if (button->role() != QAccessible::Button)
                continue;
            ++buttons;
            EXPECT_FALSE(button->text(QAccessible::Name).isEmpty())
                << qPrintable(names.last()) << ", button " << child;
        }
        EXPECT_EQ(buttons, 2) << qPrintable(names.last()) << ": a filter icon and a clear button";
    }
    EXPECT_NE(names.first(), names.last());
}

} // namespace
