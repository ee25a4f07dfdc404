#pragma once

// Whether the converter on a line repeats a block read's first request bytes
// in its reply. Learnt from its replies since the line was opened to it: once
// it has echoed, every reply must echo its own request, so that a late reply
// to another request is never stored in its place. One object per converter
// connection; a new connection (another port, a reopened one) starts afresh.
class CReplyEcho
{
public:
    bool Required() const { return m_Required; }
    void Require() { m_Required = true; }

private:
    bool m_Required = false;
};
