#pragma once

#include "Modules/SignInWindow/Views/SignInWebPage.h"

#include <QObject>

// The web sign-in module: sign-in pages on the web engine. Built apart from the program
// and loaded when the first sign-in page is made, so that the engine's libraries load only
// with it.
class WebEngineSignInPageFactory final : public QObject, public SignInWebPageFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID SignInWebPageFactory_iid)
    Q_INTERFACES(SignInWebPageFactory)

public:
    SignInWebPage *makePage(QWidget *parent) override;
};
