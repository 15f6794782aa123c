#pragma once

#include <QPixmap>
#include <QUrl>
#include <QWidget>

#include <optional>

class ImageLoader;
class QLabel;

// The assignee's avatar, 40 square and round, with a "Change" text under it while the
// pointer is over its row; the name shows as its tooltip. A click is reported.
class AssigneeButton final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int imageSize = 40;

    explicit AssigneeButton(QWidget *parent = nullptr);

    void setImageLoader(ImageLoader *loader) { m_loader = loader; }
    // No address shows the unassigned picture.
    void setAvatar(const std::optional<QUrl> &url, const std::optional<QString> &name);
    QString assigneeName() const { return m_name; }
    QWidget *avatarView() const;
    bool changeTextFieldIsHidden() const;
    void setChangeTextFieldIsHidden(bool hidden);

    QSize sizeHint() const override { return QSize(52, 70); }

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void showAvatar(const QPixmap &avatar);

    ImageLoader *m_loader = nullptr;
    QLabel *m_image = nullptr;
    QLabel *m_change = nullptr;
    QString m_name;
    std::optional<QUrl> m_url;
};
