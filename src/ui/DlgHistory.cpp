#include "DlgHistory.h"

#include "DataExchange.h"
#include "app/DravoApp.h"
#include "model/ImageDiff.h"
#include "model/ImageFile.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include "PlainText.h"

#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

using DataExchange::DluX;
using DataExchange::DluY;

namespace {

enum Column
{
    ColTime,
    ColEvent,
    ColSensor,
    ColChanges,
};

} // namespace

CDlgHistory::CDlgHistory(const CDravoApp& app, const CParamDravo& page,
                         QList<CBackupStore::Entry> copies, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(tr("История"));

    auto* caption = new QLabel(tr("Копии настроек, сохранённые для этого прибора:"), this);
    m_lstCopies = new QTreeWidget(this);
    m_lstCopies->setObjectName(QStringLiteral("m_lstCopies"));
    m_lstCopies->setRootIsDecorated(false);
    m_lstCopies->setUniformRowHeights(true);
    m_lstCopies->setAllColumnsShowFocus(true);
    m_lstCopies->setHeaderLabels({tr("Время"), tr("Событие"), tr("Датчик"), tr("Отличий")});
    m_lstCopies->headerItem()->setToolTip(ColChanges,
                                          tr("Сколько значений страницы изменит загрузка копии"));
    m_lstCopies->setMinimumSize(DluX(this, 280), DluY(this, 110));
    m_stEmpty = new QLabel(tr("Копий для этого прибора нет."), this);
    m_stEmpty->setObjectName(QStringLiteral("m_stEmpty"));

    m_btnLoad = new QPushButton(tr("Загрузить"), this);
    m_btnLoad->setObjectName(QStringLiteral("m_btnLoad"));
    m_btnClose = new QPushButton(tr("Закрыть"), this);
    m_btnClose->setObjectName(QStringLiteral("m_btnClose"));
    m_btnLoad->setDefault(true);
    for (QPushButton* b : {m_btnLoad, m_btnClose})
        b->setFixedSize(DluX(this, 50), DluY(this, 14));
    connect(m_btnLoad, &QPushButton::clicked, this, &CDlgHistory::accept);
    connect(m_btnClose, &QPushButton::clicked, this, &CDlgHistory::reject);
    connect(m_lstCopies, &QTreeWidget::itemDoubleClicked, this, &CDlgHistory::accept);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(DluX(this, 7), DluY(this, 7), DluX(this, 7), DluY(this, 7));
    layout->setSpacing(DluY(this, 5));
    layout->addWidget(caption);
    layout->addWidget(m_lstCopies);
    layout->addWidget(m_stEmpty);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(DluX(this, 4));
    buttons->addStretch();
    buttons->addWidget(m_btnLoad);
    buttons->addWidget(m_btnClose);
    layout->addLayout(buttons);

    // The store lists the oldest first.
    std::reverse(copies.begin(), copies.end());
    for (const CBackupStore::Entry& c : copies)
        AddCopy(app, page, c);
    for (int c = ColTime; c <= ColChanges; ++c)
        m_lstCopies->resizeColumnToContents(c);
    m_stEmpty->setVisible(copies.isEmpty());
    m_btnLoad->setEnabled(false);
    connect(m_lstCopies, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        m_btnLoad->setEnabled(item && (item->flags() & Qt::ItemIsEnabled));
    });
    if (m_lstCopies->topLevelItemCount() > 0)
        m_lstCopies->setCurrentItem(m_lstCopies->topLevelItem(0));
    m_lstCopies->setFocus();
}

void CDlgHistory::AddCopy(const CDravoApp& app, const CParamDravo& page,
                          const CBackupStore::Entry& copy)
{
    auto* item = new QTreeWidgetItem(m_lstCopies);
    item->setText(ColTime, copy.time.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")));
    item->setText(ColEvent,
                  copy.origin == CBackupStore::Origin::Written ? tr("записана") : tr("прочитана"));
    item->setData(ColTime, Qt::UserRole, copy.path);
    item->setToolTip(ColTime, PlainToolTip(copy.path));
    CParamDravo image;
    if (const CResult read = ReadWholeImageFile(copy.path, image); !read) {
        // Listed, so that a damaged copy is seen, but it cannot be loaded.
        item->setText(ColSensor, tr("файл не читается"));
        item->setToolTip(ColSensor, PlainToolTip(read.Message()));
        item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
        return;
    }
    const int index = FindSensor(app.m_Sensors, image);
    item->setText(ColSensor, index >= 0 ? app.m_Sensors[index].Name : tr("нет в каталоге"));
    // Loading merges the converter's own bytes in, as Open does.
    MergeDeviceData(image, app.m_ParamDevice);
    item->setText(ColChanges, QString::number(ImageDiff::ChangedPageValues(image, page).size()));
    item->setTextAlignment(ColChanges, Qt::AlignRight | Qt::AlignVCenter);
}

void CDlgHistory::accept()
{
    const QTreeWidgetItem* item = m_lstCopies->currentItem();
    if (!item || !(item->flags() & Qt::ItemIsEnabled))
        return;
    m_SelectedPath = item->data(ColTime, Qt::UserRole).toString();
    QDialog::accept();
}
