/*
 * Names the window's root view and gives it the application's initial frame.
 */
#include "Modules/PreferencesWindow/Views/PreferencesWindowView.h"

#include "UI/Appearance.h"

PreferencesWindowView::PreferencesWindowView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PreferencesWindowView"));
    setGeometry(Appearance::initialFrame);
}
