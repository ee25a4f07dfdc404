#include "DemoMode.h"

#include "DemoPort.h"

#include "link/PortKinds.h"
#include "model/DataFiles.h"
#include "model/DemoTemplate.h"
#include "model/SensorCatalog.h"
#include "sim/SimImage.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace DemoMode {

namespace {
const QLatin1String kKind("demo");
// The serial number the demo unit's own bytes are made from.
constexpr quint32 kDemoSerial = 1;
constexpr int kDemoSensor = 7;
} // namespace

QString PortName()
{
    return QStringLiteral("demo:");
}

void Enable(bool paced)
{
    PortKinds::Kind kind;
    kind.id = kKind;
    kind.claims = [](const QString& name) { return name == PortName(); };
    kind.make = [paced] { return std::make_unique<CDemoPort>(paced); };
    kind.checkAccess = [](const QString&) { return CDemoPort::CheckAccess(); };
    PortKinds::Register(kind);
    PortKinds::SetOnly(kKind);
}

void Disable()
{
    PortKinds::Unregister(kKind);
}

bool IsOn()
{
    return PortKinds::Only() == kKind;
}

QString Folder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/dravo-configurator/demo");
}

QString ImagePath()
{
    return Folder() + QStringLiteral("/converter.img");
}

QString BackupDir()
{
    return Folder() + QStringLiteral("/backups");
}

QString DataDir(const QString& programDir)
{
    const auto hasTemplates = [](const QString& dir) {
        return QFileInfo(DataFiles::Find(dir, QStringLiteral("ImgEEPROM"))).isDir();
    };
    const QString beside = programDir + QStringLiteral("/demo");
    if (hasTemplates(beside))
        return QDir(beside).absolutePath();
    const QString shared = programDir + QStringLiteral("/../share/dravo-configurator/demo");
    if (hasTemplates(shared))
        return QDir(shared).absolutePath();
    return QString();
}

CParamDravo FreshImage()
{
    SensorCatalog sensors;
    FillDefaultSensors(sensors);
    return MakeFreshImage(DemoTemplate(sensors.at(kDemoSensor), kDemoSensor), kDemoSerial, 0, 6);
}

CScope::~CScope()
{
    if (m_Enabled)
        Disable();
}

void CScope::Enable(bool paced)
{
    DemoMode::Enable(paced);
    m_Enabled = true;
}

} // namespace DemoMode
