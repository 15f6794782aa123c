#pragma once

#include "UI/RootView.h"

#include <QWidget>

// The preferences window's root view; the tab view takes its place once the window loads.
class PreferencesWindowView final : public QWidget, public RootView
{
    Q_OBJECT

public:
    explicit PreferencesWindowView(QWidget *parent = nullptr);
};
