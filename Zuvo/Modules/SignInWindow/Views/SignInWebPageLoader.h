#pragma once

#include <QString>

class QWidget;
class SignInWebPage;

// Loads the web sign-in module, with the web engine it links, the first time a sign-in page
// is made; a start that needs no web sign-in loads none of it.
namespace SignInWebPageLoader {

// The module's file: beside the program's folder, in lib/zuvo (where the build and the
// installation put it).
QString moduleFile();

// A page whose view is a child of `parent`; null when the module cannot be loaded (said in
// the log).
SignInWebPage *makePage(QWidget *parent);

} // namespace SignInWebPageLoader
