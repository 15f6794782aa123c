#include "Modules/SignInWindow/Views/SignInWebPageLoader.h"

#include "Modules/SignInWindow/Views/SignInWebPage.h"
#include "Services/LogCategories.h"

#include <QCoreApplication>
#include <QDir>
#include <QOpenGLContext>
#include <QPluginLoader>

// Qt's own: the context that every OpenGL context made later shares its objects with.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);

namespace {

// The web engine draws its pages in an OpenGL context shared with the windows'. Qt makes
// that shared context as the application starts when Qt::AA_ShareOpenGLContexts is set,
// which costs every start the graphics driver's libraries (a tenth of a second). It is made
// here instead, as Qt would have made it, before the engine's libraries load: they look for
// it then.
void makeShareContext()
{
    if (QOpenGLContext::globalShareContext())
        return;
    auto *context = new QOpenGLContext;
    context->setFormat(QSurfaceFormat::defaultFormat());
    context->create();
    qt_gl_set_global_share_context(context);
    qAddPostRoutine([] {
        QOpenGLContext *shared = QOpenGLContext::globalShareContext();
        qt_gl_set_global_share_context(nullptr);
        delete shared;
    });
}

SignInWebPageFactory *loadFactory()
{
    makeShareContext();
    // Kept for the life of the program: the engine cannot be unloaded.
    static QPluginLoader loader(SignInWebPageLoader::moduleFile());
    auto *factory = qobject_cast<SignInWebPageFactory *>(loader.instance());
    if (!factory)
        qCWarning(lcSignIn) << "the web sign-in module did not load:" << loader.errorString();
    return factory;
}

} // namespace

namespace SignInWebPageLoader {

QString moduleFile()
{
    return QDir(QCoreApplication::applicationDirPath())
        .absoluteFilePath(QStringLiteral("../lib/zuvo/" ZUVO_WEB_SIGN_IN_MODULE));
}

SignInWebPage *makePage(QWidget *parent)
{
    static SignInWebPageFactory *const factory = loadFactory();
    return factory ? factory->makePage(parent) : nullptr;
}

} // namespace SignInWebPageLoader
