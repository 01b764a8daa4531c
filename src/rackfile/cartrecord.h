#pragma once

#include <QtGlobal>

class BigEndianReader;
class BigEndianWriter;
class CartClass;

// The stored form of one cart inside a rack body: every setting that survives
// a save, then the reference to the cart's sound file. Rack files, their
// backups, archives and the cart search all share this layout.
class CartRecord {
public:
    // A record with an empty title, an empty hot key and no file.
    static constexpr int emptySize = 1048;
    static constexpr qint16 format = 101;

    static void Write(const CartClass& cart, BigEndianWriter& stream);
    // Reads one record into the cart; a record cut short leaves the reader in
    // its error state and the fields read so far in the cart.
    static void Read(CartClass& cart, BigEndianReader& stream);
    // Reads one record as Read does but leaves the reference to the sound
    // file unresolved and the cart's file as it was: looking for a moved
    // file can take seconds per record.
    static void ReadWithoutFile(CartClass& cart, BigEndianReader& stream);

private:
    static void WriteSettings(const CartClass& cart, BigEndianWriter& stream);
    static void WriteLaterSettings(const CartClass& cart, BigEndianWriter& stream);
    static void ReadEverySetting(CartClass& cart, BigEndianReader& stream);
    static void ReadSettings(CartClass& cart, BigEndianReader& stream);
    static void ReadLaterSettings(CartClass& cart, BigEndianReader& stream);
};
