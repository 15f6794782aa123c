#include "Modules/PreferencesWindow/Views/PreferencesWindowView.h"

PreferencesWindowView::PreferencesWindowView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PreferencesWindowView"));
}
