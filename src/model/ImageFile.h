#pragma once

#include <QString>

class CParamDravo;

// Image files of the command line: raw 512 bytes, a longer file counting as
// its first 512. False with a message naming the file and what is wrong.
bool ReadImageFile(const QString& path, CParamDravo& image, QString& error);
bool WriteImageFile(const QString& path, const CParamDravo& image, QString& error);
