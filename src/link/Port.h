#pragma once

#include "IPort.h"
#include "PortStatus.h"

#include <QString>

#include <memory>

// The port that the programs hold: a local serial port, a network port or a
// port of a kind registered in PortKinds (the demo converter), whichever the
// name given to Open names (a path, rfc2217://, socket://, demo:). One object
// serves a name of any kind after the other, as the search and the write road
// need when they try one port after another. In a demo run it opens the demo
// converter alone.
class CPort final : public IPort
{
public:
    explicit CPort(HolderLook look = HolderLook::Look);
    ~CPort() override;
    CPort(const CPort&) = delete;
    CPort& operator=(const CPort&) = delete;

    CResult Open(const QString& name) override;
    bool Close() override;
    CResult SetTimeouts(int readTotalMs) override;
    bool IsOpen() const override;
    bool Write(const QByteArray& bytes) override;
    bool ReadExact(int count, QByteArray& out) override;
    QString PortName() const override;
    PortStatus OpenStatus() const override;
    LineFault LastFault() const override;

    // What can be told of a port without opening it (`dravo-cli ports`):
    // CheckPortAccess for a local port, CNetPort::CheckAccess for a URL.
    static PortStatus CheckAccess(const QString& name);
    // Why a port other than the demo converter is not opened in a demo run.
    static QString DemoOnlyText(const QString& name);

private:
    std::unique_ptr<IPort> m_Impl;
    QString m_Kind; // "" serial, "network", or a registered kind's id
    HolderLook m_HolderLook;
    PortStatus m_Status; // before the first Open
};
