#include "AboutDlg.h"

#include "Pictures.h"
#include "Version.h"
#include "ui/DataExchange.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

using DataExchange::DluX;
using DataExchange::DluY;

QString CAboutDlg::MenuText()
{
    // The ampersand marks the menu's shortcut letter; a use outside a menu has to strip it.
    return tr("&О программе Конфигуратор Dravo...");
}

QString CAboutDlg::MakerNotice()
{
    return tr("Свободная программа, лицензия MIT, 2025 г.");
}

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("О программе Конфигуратор Dravo"));

    m_Icon = new QLabel(this);
    m_Icon->setObjectName(QStringLiteral("m_Icon"));
    // One horizontal measure serves both sides, since horizontal and vertical dialog units differ
    // and would not give a square.
    const int side = DluX(this, 20);
    m_Icon->setPixmap(Pictures::Render(Pictures::kIcon, QSize(side, side), devicePixelRatioF()));
    m_Icon->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_Name = new QLabel(tr("Конфигуратор нормирующего преобразователя Dravo"), this);
    m_Name->setObjectName(QStringLiteral("m_Name"));
    m_Version = new QLabel(tr("Версия %1").arg(QStringLiteral(DRAVO_VERSION)), this);
    m_Version->setObjectName(QStringLiteral("m_Version"));
    m_Maker = new QLabel(MakerNotice(), this);
    m_Maker->setObjectName(QStringLiteral("m_Maker"));

    m_btnOk = new QPushButton(tr("OK"), this);
    m_btnOk->setObjectName(QStringLiteral("m_btnOk"));
    m_btnOk->setDefault(true);
    m_btnOk->setMinimumSize(DluX(this, 50), DluY(this, 14));
    connect(m_btnOk, &QPushButton::clicked, this, &QDialog::accept);

    // Laid out rather than placed: the texts take what the font needs.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(DluX(this, 11), DluY(this, 11), DluX(this, 8), DluY(this, 8));
    grid->setHorizontalSpacing(DluX(this, 9));
    grid->setVerticalSpacing(DluY(this, 8));
    // The icon spans all three rows. Name and version take both right-hand columns, while the
    // notice leaves the last one to the button.
    grid->addWidget(m_Icon, 0, 0, 3, 1, Qt::AlignTop);
    grid->addWidget(m_Name, 0, 1, 1, 2);
    grid->addWidget(m_Version, 1, 1, 1, 2);
    grid->addWidget(m_Maker, 2, 1);
    grid->addWidget(m_btnOk, 2, 2, Qt::AlignRight | Qt::AlignBottom);
    grid->setColumnStretch(1, 1);
    setMinimumWidth(DluX(this, 232));
    // The layout now dictates the window's size, so the user cannot resize it and longer texts
    // enlarge it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}
