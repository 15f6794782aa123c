#pragma once

#include "UI/RootView.h"

#include <QWidget>

// The content view of a container window; the hosted module's view fills it.
class ContainerWindowView final : public QWidget, public RootView
{
    Q_OBJECT

public:
    explicit ContainerWindowView(QWidget *parent = nullptr);

    void embed(QWidget *view);
};
