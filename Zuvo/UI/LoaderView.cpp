/*
 * Wraps one GradiantLoaderView in a layout without margins, lets mouse events through to what lies
 * beneath, and gives screen readers a name for it.
 */
#include "UI/LoaderView.h"

#include "Support/DataKitStrings.h"
#include "UI/GradiantLoaderView.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

LoaderView::LoaderView(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"LoaderView"_s);
    //% "Loading"
    setAccessibleName(DataKitStrings::localized(QT_TRID_NOOP("LoaderView_accessibility_name"), "Loading"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Qt::transparent is black at alpha 0; this end colour keeps the channels of white.
    QColor clearWhite(Qt::white);
    clearWhite.setAlpha(0);
    m_loaderView = new GradiantLoaderView({palette().color(QPalette::Highlight), clearWhite}, {0.3, 0.3, 0.8}, this);
    layout->addWidget(m_loaderView);
}
