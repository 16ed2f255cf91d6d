/*
 * Produces the inputs for signature tests: an unsigned PE32+ image laid out byte by byte, a
 * self-signed certificate with its key, and a signed copy of an executable. The image needs no
 * outside tool, while the other two steps start openssl and osslsigncode and wait for them.
 * Signing needs both the image and the identity to exist already. A failed write or identity
 * throws, but failed signing comes back as false.
 */
#include "tests/services/update/update_signing.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtEndian>

#include <stdexcept>

namespace pavexa::test {

namespace {

// Callers name T explicitly because it alone fixes how many bytes are written; they must all fit
// inside `bytes`, which is not grown here.
template <typename T>
void put(QByteArray& bytes, qsizetype at, T value) {
    qToLittleEndian(value, bytes.data() + at);
}

bool run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // The wait fails both when the program cannot start and after 60 seconds. An exit code means
    // something only after a normal exit, so that is tested first.
    return process.waitForFinished(60'000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

}  // namespace

void writeMinimalExecutable(const QString& path) {
    // The signature takes 4 bytes and the COFF header 20, hence 0x40 + 24 = 0x58. The 40-byte
    // section header ends at 0x170, before the code at 0x200.
    constexpr qsizetype kHeaders = 0x40, kOptional = 0x58, kSection = kOptional + 240, kCode = 0x200;
    QByteArray image(0x400, '\0');
    image[0] = 'M';
    image[1] = 'Z';
    put<quint32>(image, 0x3C, kHeaders);
    // The explicit length keeps both zero bytes; cut at the first one, the replacement would
    // shorten the image and shift what follows.
    image.replace(kHeaders, 4, QByteArray("PE\0\0", 4));
    // COFF header: x86-64, one section, 240-byte optional header, executable image.
    put<quint16>(image, 0x44, 0x8664);
    put<quint16>(image, 0x46, 1);
    put<quint16>(image, 0x54, 240);
    put<quint16>(image, 0x56, 0x22);
    // PE32+ optional header.
    put<quint16>(image, kOptional, 0x20B);
    put<quint32>(image, kOptional + 4, 0x200);         // size of code
    put<quint32>(image, kOptional + 16, 0x1000);       // entry point
    put<quint32>(image, kOptional + 20, 0x1000);       // base of code
    put<quint64>(image, kOptional + 24, 0x140000000);  // image base
    put<quint32>(image, kOptional + 32, 0x1000);       // section alignment
    put<quint32>(image, kOptional + 36, 0x200);        // file alignment
    put<quint16>(image, kOptional + 40, 6);            // operating system version
    put<quint16>(image, kOptional + 48, 6);            // subsystem version
    put<quint32>(image, kOptional + 56, 0x2000);       // size of image
    put<quint32>(image, kOptional + 60, 0x200);        // size of headers
    put<quint16>(image, kOptional + 68, 2);            // GUI subsystem
    put<quint16>(image, kOptional + 70, 0x8160);
    put<quint64>(image, kOptional + 72, 0x100000);  // stack reserve
    put<quint64>(image, kOptional + 80, 0x1000);    // stack commit
    put<quint64>(image, kOptional + 88, 0x100000);  // heap reserve
    put<quint64>(image, kOptional + 96, 0x1000);    // heap commit
    // Sixteen empty 8-byte entries after 112 fixed bytes give the 240 declared above.
    put<quint32>(image, kOptional + 108, 16);       // data directories
    // One code section.
    image.replace(kSection, 5, ".text");
    put<quint32>(image, kSection + 8, 0x1000);
    put<quint32>(image, kSection + 12, 0x1000);
    put<quint32>(image, kSection + 16, 0x200);
    // File offset 0x200 is mapped at 0x1000, so the entry point lands on the ret.
    put<quint32>(image, kSection + 20, kCode);
    put<quint32>(image, kSection + 36, 0x60000020);
    image[kCode] = char(0xC3);  // ret

    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(image) != image.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

SigningIdentity makeSigningIdentity(const QString& folder, const QString& name, const QString& subject) {
    const SigningIdentity identity{QDir(folder).filePath(name + QStringLiteral("-cert.pem")),
                                   QDir(folder).filePath(name + QStringLiteral("-key.pem"))};
    // -nodes leaves the key unencrypted, so signing needs no passphrase.
    const bool made = run(
        QStringLiteral("openssl"),
        {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
         QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("30"),
         QStringLiteral("-subj"), subject.isEmpty() ? QStringLiteral("/O=Test/CN=") + name : subject,
         QStringLiteral("-keyout"), identity.key, QStringLiteral("-out"), identity.certificate});
    if (!made) throw std::runtime_error("openssl could not make a certificate");
    return identity;
}

bool signExecutable(const QString& input, const QString& output, const SigningIdentity& identity) {
    return run(
        QStringLiteral("osslsigncode"),
        {QStringLiteral("sign"), QStringLiteral("-certs"), identity.certificate, QStringLiteral("-key"),
         identity.key, QStringLiteral("-in"), input, QStringLiteral("-out"), output});
}

}  // namespace pavexa::test
