#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace quorvale {

struct RecognizedFacts;

// The recognised facts as the evidence card reads them: texts empty where nothing was found,
// the label already worded in the interface language.
struct EvidenceFacts {
    Q_GADGET
    QML_VALUE_TYPE(evidenceFacts)
    Q_PROPERTY(QString barcode MEMBER barcode)
    Q_PROPERTY(QStringList titleLines MEMBER titleLines)
    Q_PROPERTY(QStringList catalogNumbers MEMBER catalogNumbers)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString textQuery MEMBER textQuery)
    Q_PROPERTY(bool nothingRecognized MEMBER nothingRecognized)
    Q_PROPERTY(bool adoptAsIs MEMBER adoptAsIs)
    Q_PROPERTY(bool addBack MEMBER addBack)

public:
    QString barcode;
    QStringList titleLines;
    QStringList catalogNumbers;
    QString label;
    QString textQuery;
    bool nothingRecognized = false;
    bool adoptAsIs = false;
    bool addBack = false;

    static EvidenceFacts of(const RecognizedFacts &facts);
};

} // namespace quorvale
