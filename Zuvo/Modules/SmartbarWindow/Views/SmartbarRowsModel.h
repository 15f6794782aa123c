#pragma once

#include <QAbstractListModel>

#include <memory>

class SmartbarWindowPresenterProtocol;

// The Smartbar's rows as a list model over the presenter: the row count and, per row, the
// summary (DisplayRole), the key (keyRole) and the icon address (iconRole). reload() reads
// them anew.
class SmartbarRowsModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role { keyRole = Qt::UserRole + 1, iconRole };

    explicit SmartbarRowsModel(QObject *parent = nullptr);

    void setPresenter(const std::weak_ptr<SmartbarWindowPresenterProtocol> &presenter);
    void reload();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    std::weak_ptr<SmartbarWindowPresenterProtocol> m_presenter;
    int m_rows = 0;
};
