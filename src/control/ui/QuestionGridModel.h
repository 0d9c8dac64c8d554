#pragma once
// dgQA's model: the question queue under "순서", "회사명" and "참석자명". The queue
// is replaced whole by each queue message, so one reset per message is all it says.
#include <QAbstractTableModel>

class QuestionQueue;

class QuestionGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit QuestionGridModel(QuestionQueue &queue, QObject *parent = nullptr);

    static constexpr int kWidths[] = {49, 144, 180};

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QuestionQueue &m_queue;
};
