#include "DlgStore.h"

#include "DataExchange.h"
#include "app/Background.h"
#include "model/SystemPlaces.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using DataExchange::DluX;
using DataExchange::DluY;

CDlgStore::CDlgStore(const QString& address, const QString& defaultFolder, Probe probe,
                     QWidget* parent)
    : QDialog(parent), m_Probe(std::move(probe))
{
    setWindowTitle(tr("Хранилище копий"));

    auto* caption = new QLabel(tr("Копии образов и записи о настройке приборов хранятся в:"), this);
    m_edStore = new QLineEdit(address, this);
    m_edStore->setObjectName(QStringLiteral("m_edStore"));
    m_edStore->setPlaceholderText(defaultFolder);
    m_edStore->setMinimumWidth(DluX(this, 260));
    auto* hint = new QLabel(tr("Пусто: папка по умолчанию на этой станции. Другая папка, или "
                               "база данных завода: postgresql://пользователь@сервер:порт/база "
                               "(пароль берётся из %1 или PGPASSWORD).")
                                .arg(SystemPlaces::PasswordFile()),
                            this);
    hint->setWordWrap(true);
    m_btnCheck = new QPushButton(tr("Проверить"), this);
    m_btnCheck->setObjectName(QStringLiteral("m_btnCheck"));
    m_stStatus = new QLabel(this);
    m_stStatus->setObjectName(QStringLiteral("m_stStatus"));
    m_stStatus->setWordWrap(true);
    m_stStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* ok = new QPushButton(tr("OK"), this);
    ok->setObjectName(QStringLiteral("m_btnOk"));
    auto* cancel = new QPushButton(tr("Отмена"), this);
    ok->setDefault(true);
    for (QPushButton* b : {m_btnCheck, ok, cancel})
        b->setFixedSize(DluX(this, 50), DluY(this, 14));
    connect(m_btnCheck, &QPushButton::clicked, this, &CDlgStore::OnCheck);
    connect(ok, &QPushButton::clicked, this, &CDlgStore::accept);
    connect(cancel, &QPushButton::clicked, this, &CDlgStore::reject);
    connect(m_edStore, &QLineEdit::textEdited, this, [this] {
        ++m_CheckRun;
        m_stStatus->clear();
        unsetCursor();
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(DluX(this, 7), DluY(this, 7), DluX(this, 7), DluY(this, 7));
    layout->setSpacing(DluY(this, 5));
    layout->addWidget(caption);
    auto* row = new QHBoxLayout;
    row->addWidget(m_edStore);
    row->addWidget(m_btnCheck);
    layout->addLayout(row);
    layout->addWidget(hint);
    layout->addWidget(m_stStatus);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(DluX(this, 4));
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    m_edStore->setFocus();
}

void CDlgStore::OnCheck()
{
    const QString address = m_edStore->text().trimmed();
    const int run = ++m_CheckRun;
    if (const CResult valid = m_Probe.validate(address); !valid) {
        m_stStatus->setText(valid.Message());
        unsetCursor();
        return;
    }
    m_stStatus->setText(tr("Проверка..."));
    setCursor(Qt::BusyCursor);
    Background::Run(
        this, [check = m_Probe.check, address] { return check(address); },
        [this, run](const CResultOf<int>& checked) {
            if (run != m_CheckRun)
                return;
            unsetCursor();
            if (!checked)
                m_stStatus->setText(checked.Message());
            else if (checked.Value() > 0)
                m_stStatus->setText(
                    tr("Хранилище отвечает, версия схемы %1.").arg(checked.Value()));
            else
                m_stStatus->setText(tr("Папка доступна для записи."));
        });
}

void CDlgStore::accept()
{
    const QString address = m_edStore->text().trimmed();
    if (const CResult valid = m_Probe.validate(address); !valid) {
        m_stStatus->setText(valid.Message());
        // Puts the user back in the field to correct the text; the dialog stays open.
        m_edStore->setFocus();
        return;
    }
    // Assigned only on acceptance. After a cancel m_Address is still empty, which also reads as
    // the default folder, so the caller must check the dialog's result before using it.
    m_Address = address;
    QDialog::accept();
}
