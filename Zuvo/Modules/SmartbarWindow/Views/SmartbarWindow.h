#pragma once

#include <QPoint>
#include <QWidget>

#include <optional>

class SmartbarWindowView;

// The Smartbar's window: a top-level window without a title bar or frame that still
// becomes the active window, its content the Smartbar's view; it is moved by dragging its
// background.
class SmartbarWindow final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int defaultWidth = 600;

    explicit SmartbarWindow(QWidget *parent = nullptr);
    ~SmartbarWindow() override;

    SmartbarWindowView *contentView() const { return m_contentView; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    SmartbarWindowView *m_contentView;
    std::optional<QPoint> m_dragOffset;
};
