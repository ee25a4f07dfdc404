#pragma once

#include <QIODevice>

// Standard output as the commands write it, passed on to `target` and
// counted: a command that failed without printing anything there still owes
// a JSON reader an object.
class CCountingDevice final : public QIODevice
{
public:
    explicit CCountingDevice(QIODevice* target = nullptr);

    void SetTarget(QIODevice* target) { m_Target = target; }
    qint64 Written() const { return m_Written; }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    QIODevice* m_Target;
    qint64 m_Written = 0;
};
