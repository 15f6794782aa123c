#pragma once

#include "Modules/SignInWindow/WebProtocol.h"

#include <QColor>
#include <QWidget>

class QMenu;
class QPushButton;
class VerticallyCenteredTextField;

// The site address field of both sign-in forms: a protocol button on a grey band at the
// left ("https://" or "http://", changed through its two-item menu) and the host name's
// text field beside it, in one rounded border. The field never joins the two; its users
// read selectedProtocol() and the text separately.
class URLTextFieldContainerView final : public QWidget
{
    Q_OBJECT

public:
    // The usual width of the protocol band.
    static constexpr int prefixLayerWidth = 79;

    explicit URLTextFieldContainerView(QWidget *parent = nullptr);

    WebProtocol selectedProtocol() const { return m_selectedProtocol; }
    QColor borderColor() const { return m_borderColor; }
    // Redraws the border in the colour.
    void setBorderColor(const QColor &color);

    QPushButton *protocolButton() const { return m_protocolButton; }
    QMenu *protocolMenu() const { return m_protocolMenu; }
    VerticallyCenteredTextField *urlTextField() const { return m_urlTextField; }

    // The menu's two choices; each retitles the button, also when it picks the current one.
    void didSelectHttps();
    void didSelectHttp();

    QSize sizeHint() const override { return QSize(240, 44); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void didClickProtocolButton();
    void updateProtocolButtonTitle();
    void layoutElements();
    // The protocol band's width: prefixLayerWidth, or more for a larger font.
    int prefixWidth() const;

    WebProtocol m_selectedProtocol = WebProtocol::HTTPS;
    QColor m_borderColor = Qt::black;
    QMenu *m_protocolMenu = nullptr;
    QPushButton *m_protocolButton = nullptr;
    VerticallyCenteredTextField *m_urlTextField = nullptr;
};
