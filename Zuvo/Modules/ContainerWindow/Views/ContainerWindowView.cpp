/*
 * Holds the hosted module's view in a vertical layout without margins, so that it reaches the
 * edges; null adds nothing.
 */
#include "Modules/ContainerWindow/Views/ContainerWindowView.h"

#include <QVBoxLayout>

ContainerWindowView::ContainerWindowView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ContainerWindowView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void ContainerWindowView::embed(QWidget *view)
{
    if (view)
        layout()->addWidget(view);
}
