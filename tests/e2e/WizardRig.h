#pragma once

// The end-to-end fixture: simulators linked into a temporary folder, and the
// wizard with its real link thread searching only that folder, its messages
// recorded instead of shown.

#include "app/DravoApp.h"
#include "model/ImageFile.h"
#include "model/ParamDravo.h"
#include "support/Controls.h"
#include "support/Recorders.h"
#include "support/SimProcess.h"
#include "wizard/DravoDlg.h"
#include "wizard/Page1.h"
#include "wizard/Page2.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <memory>
#include <vector>

// Hot-plug goes through a folder watch, a settling delay and a search.
inline constexpr int kHotplugWaitMs = 20000;

inline const QString kConnected = QStringLiteral("Прибор подключен");
inline const QString kNotConnected = QStringLiteral("Прибор не подключен");

inline CParamDravo ImageFromFile(const QString& path)
{
    CParamDravo image;
    if (const CResult read = ReadImageFile(path, image); !read)
        qWarning() << "cannot read" << path << read.Message();
    return image;
}

// Simulators linked into a folder of their own, and a wizard that searches
// only that folder.
struct Rig
{
    QTemporaryDir dir;
    std::vector<std::unique_ptr<CSimProcess>> sims;
    std::unique_ptr<CDravoApp> app;
    CRecordingReporter reporter;
    std::unique_ptr<CDravoDlg> wizard;

    Rig() { QDir(dir.path()).mkpath(QStringLiteral("ports")); }
    ~Rig()
    {
        wizard.reset();
        sims.clear();
    }
    QString PortPath(const QString& name) const
    {
        return dir.filePath(QStringLiteral("ports/") + name);
    }
    QString ImagePath(const QString& name) const
    {
        return dir.filePath(name + QStringLiteral(".img"));
    }

    // A simulator on ports/<name>, keeping its image in <name>.img.
    CSimProcess& AddSim(const QString& name, QStringList args = {})
    {
        return AddSimOn(name, name, args);
    }
    // A simulator on ports/<port> keeping its image in <name>.img: another
    // unit put on the same cable.
    CSimProcess& AddSimOn(const QString& port, const QString& name, QStringList args = {})
    {
        args << QStringLiteral("--link") << PortPath(port) << QStringLiteral("--save")
             << ImagePath(name);
        sims.push_back(std::make_unique<CSimProcess>());
        if (!sims.back()->Start(args))
            qWarning() << "dravo-sim did not start" << args;
        return *sims.back();
    }
    // `netPorts`: the window's list of network ports, searched beside ports/.
    CDravoDlg& StartWizard(const QStringList& netPorts = {})
    {
        app = std::make_unique<CDravoApp>(CSimProcess::BinDir(),
                                          QStringList{dir.filePath(QStringLiteral("ports/*"))});
        app->m_BackupDir = dir.filePath(QStringLiteral("backups"));
        app->m_NetPorts = netPorts;
        wizard = std::make_unique<CDravoDlg>(*app, reporter);
        wizard->show();
        return *wizard;
    }
    QString Status() const { return Control<QLabel>(wizard, "m_stStatus")->text(); }
    QString LinkText() const { return Control<QLabel>(wizard, "m_LinkText")->text(); }
    bool InStage2() const
    {
        return wizard->m_Stage == 1 && Control<CPage2>(wizard, "m_Page2")->isVisible() &&
               !Control<CPage1>(wizard, "m_Page1")->isVisible() &&
               Control<QPushButton>(wizard, "m_btnNext")->text() == QStringLiteral("Записать") &&
               Control<QPushButton>(wizard, "m_btnBack")->isEnabled();
    }
    bool InStage1() const
    {
        return wizard->m_Stage == 0 && Control<CPage1>(wizard, "m_Page1")->isVisible() &&
               !Control<CPage2>(wizard, "m_Page2")->isVisible() &&
               Control<QPushButton>(wizard, "m_btnNext")->text() == QStringLiteral("Далее >>") &&
               !Control<QPushButton>(wizard, "m_btnBack")->isEnabled();
    }
};

// Page 1's result line once a converter answered on `port`.
inline QString FoundText(const QString& port)
{
    return QStringLiteral("Прибор обнаружен. Порт подключения: %1").arg(port);
}

// The state column of page 1's port list, by port.
inline QString PortStateOf(const CDravoDlg& w, const QString& port)
{
    const QTreeWidget* list = Control<QTreeWidget>(w, "m_lstPorts");
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(0) == port)
            return list->topLevelItem(i)->text(1);
    return QString();
}

// Reads the converter on ports/<name> into stage 2.
inline bool ReadFrom(Rig& rig, const QString& name)
{
    CDravoDlg& w = *rig.wizard;
    if (w.m_Stage == 1)
        w.OnBack();
    const int index = Control<QComboBox>(w, "m_cbPort")->findText(rig.PortPath(name));
    if (index < 0)
        return false;
    Control<QComboBox>(w, "m_cbPort")->setCurrentIndex(index);
    Control<CPage1>(w, "m_Page1")->OnSelEndOkPort();
    w.OnOK();
    return rig.InStage2();
}
