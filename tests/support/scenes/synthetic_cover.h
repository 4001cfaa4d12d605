#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>

namespace quorvale::scenes {

// What a series of records shares: arrangement, colours and lettering.
struct CoverLook {
    int layout = 0;
    QColor background;
    QColor ink;
    QColor accent;
    QString family;
    bool bold = false;
    bool upperCase = false;
    double titleScale = 1.0;
    bool monochrome = false; // a black-and-white picture
};

// One cover: its look, its lettering and the seed of its picture.
struct CoverDesign {
    CoverLook look;
    QString title;
    QString artist;
    quint32 pictureSeed = 0;
};

// A cover made from a seed alone.
CoverDesign designCover(quint32 seed);
// Another record of the same series: the same look with another title, artist and picture.
CoverDesign lookAlike(const CoverDesign &design, quint32 seed);
// The square cover at the given side length.
QImage renderCover(const CoverDesign &design, int side);

// The cover photographed again and straightened imperfectly, as JPEG bytes: a slightly tilted and
// cropped frame, another size, exposure and white balance, blur, sensor noise, often a glare spot,
// and a JPEG quality between 40 and 95.
QByteArray reshootCover(const QImage &cover, quint32 seed);

} // namespace quorvale::scenes
