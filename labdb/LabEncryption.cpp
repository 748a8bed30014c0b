/*
 * Translates between an address's sslmode and sslrootcert options and the choice offered to the
 * operator. Of reads the choice from an address and AppliedTo writes it back over whatever was
 * there.
 */
#include "LabEncryption.h"

namespace {

const QString ModeName = "sslmode";
const QString CaName = "sslrootcert";

}  // namespace

TLabEncryption TLabEncryption::Of(const TLabAddress& address)
{
    TLabEncryption encryption;
    encryption.Mode = address.Option(ModeName);
    encryption.CaFile = address.Option(CaName);
    // Required is recognised only in the two forms AppliedTo writes. Another pair, such as require
    // with a CA file, stays AsWritten, because writing it back as Required would change it to
    // verify-full.
    if (encryption.Mode == "require" && encryption.CaFile.isEmpty())
        encryption.Choice = TChoice::Required;
    else if (encryption.Mode == "verify-full" && !encryption.CaFile.isEmpty())
        encryption.Choice = TChoice::Required;
    else if (encryption.Mode == "disable")
        encryption = {TChoice::None, {}, encryption.Mode};
    else
        encryption.Choice = TChoice::AsWritten;
    return encryption;
}

TLabAddress TLabEncryption::Stripped(TLabAddress address)
{
    address.SetOption(ModeName, {});
    address.SetOption(CaName, {});
    return address;
}

TLabAddress TLabEncryption::AppliedTo(TLabAddress address) const
{
    // Clearing both options first keeps an old sslrootcert from surviving a change to no
    // encryption.
    address = Stripped(address);
    switch (Choice) {
    case TChoice::Required:
        address.SetOption(ModeName, CaFile.isEmpty() ? "require" : "verify-full");
        address.SetOption(CaName, CaFile);
        break;
    case TChoice::None: address.SetOption(ModeName, "disable"); break;
    case TChoice::AsWritten:
        address.SetOption(ModeName, Mode);
        address.SetOption(CaName, CaFile);
        break;
    }
    return address;
}

QString TLabEncryption::Written() const
{
    const QString mode = Mode.isEmpty() ? QString("bez sslmode: domyślne libpq, szyfrowanie gdy serwer je ma")
                                        : QString("sslmode=%1").arg(Mode);
    return CaFile.isEmpty() ? mode : QString("%1, certyfikat CA %2").arg(mode, CaFile);
}
