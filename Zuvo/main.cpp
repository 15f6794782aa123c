#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationDomain(QStringLiteral("kestrelvale.com"));
    QApplication::setApplicationName(QStringLiteral("Zuvo"));

    QMainWindow window;
    window.setObjectName(QStringLiteral("Windows.main"));
    window.setWindowTitle(QStringLiteral("Zuvo"));
    window.setCentralWidget(new QLabel(QStringLiteral("Zuvo"), &window));
    window.resize(1200, 800);
    window.show();
    return app.exec();
}
