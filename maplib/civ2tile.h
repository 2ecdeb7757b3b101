// The one-byte value types of a tile record: the improvements on a tile and
// a set of civilisations. Both wrap the byte as stored in the file; every bit
// pattern is valid, and none of their operations can fail.
#ifndef CIV2TILE_H
#define CIV2TILE_H

// The improvements on a tile, one bit each.
class Improvements {
public:
    static constexpr unsigned char UNIT_MASK = 0x01;
    static constexpr unsigned char CITY_MASK = 0x02;
    static constexpr unsigned char IRRIGATION_MASK = 0x04;
    static constexpr unsigned char MINING_MASK = 0x08;
    static constexpr unsigned char ROAD_MASK = 0x10;
    static constexpr unsigned char RAILROAD_MASK = 0x20;
    static constexpr unsigned char FORTRESS_MASK = 0x40;
    static constexpr unsigned char POLLUTION_MASK = 0x80;

    // Empty, or the raw byte of a record (implicit, so a stored byte converts).
    Improvements() : bits(0) {}
    Improvements(const Improvements& other) = default;
    Improvements(unsigned char raw) : bits(raw) {}
    Improvements& operator=(const Improvements& other) = default;

    // The byte as stored in the file.
    unsigned char getByte() const { return bits; }

    // One query per bit; each setter sets (true) or clears (false) its bit alone.
    bool hasUnit() const { return (bits & UNIT_MASK) != 0; }
    bool hasCity() const { return (bits & CITY_MASK) != 0; }
    bool hasIrrigation() const { return (bits & IRRIGATION_MASK) != 0; }
    bool hasMining() const { return (bits & MINING_MASK) != 0; }
    bool hasRoad() const { return (bits & ROAD_MASK) != 0; }
    bool hasRailroad() const { return (bits & RAILROAD_MASK) != 0; }
    bool hasFortress() const { return (bits & FORTRESS_MASK) != 0; }
    bool hasPollution() const { return (bits & POLLUTION_MASK) != 0; }

    void setUnit(bool on) { setBit(UNIT_MASK, on); }
    void setCity(bool on) { setBit(CITY_MASK, on); }
    void setIrrigation(bool on) { setBit(IRRIGATION_MASK, on); }
    void setMining(bool on) { setBit(MINING_MASK, on); }
    void setRoad(bool on) { setBit(ROAD_MASK, on); }
    void setRailroad(bool on) { setBit(RAILROAD_MASK, on); }
    void setFortress(bool on) { setBit(FORTRESS_MASK, on); }
    void setPollution(bool on) { setBit(POLLUTION_MASK, on); }

private:
    void setBit(unsigned char mask, bool on)
    {
        bits = static_cast<unsigned char>(on ? (bits | mask) : (bits & ~mask));
    }
    unsigned char bits;
};

// A set of civilisations, one bit each, red (the Barbarians) first.
class WhichCivs {
public:
    static constexpr unsigned char RED_MASK = 0x01;
    static constexpr unsigned char WHITE_MASK = 0x02;
    static constexpr unsigned char GREEN_MASK = 0x04;
    static constexpr unsigned char BLUE_MASK = 0x08;
    static constexpr unsigned char YELLOW_MASK = 0x10;
    static constexpr unsigned char CYAN_MASK = 0x20;
    static constexpr unsigned char ORANGE_MASK = 0x40;
    static constexpr unsigned char PURPLE_MASK = 0x80;

    // Empty, or the raw byte of a record (implicit, so a stored byte converts).
    WhichCivs() : bits(0) {}
    WhichCivs(const WhichCivs& other) = default;
    WhichCivs(unsigned char raw) : bits(raw) {}
    WhichCivs& operator=(const WhichCivs& other) = default;

    // The byte as stored in the file.
    unsigned char getByte() const { return bits; }

    // One query per bit; each setter sets (true) or clears (false) its bit alone.
    bool hasRed() const { return (bits & RED_MASK) != 0; }
    bool hasWhite() const { return (bits & WHITE_MASK) != 0; }
    bool hasGreen() const { return (bits & GREEN_MASK) != 0; }
    bool hasBlue() const { return (bits & BLUE_MASK) != 0; }
    bool hasYellow() const { return (bits & YELLOW_MASK) != 0; }
    bool hasCyan() const { return (bits & CYAN_MASK) != 0; }
    bool hasOrange() const { return (bits & ORANGE_MASK) != 0; }
    bool hasPurple() const { return (bits & PURPLE_MASK) != 0; }

    void setRed(bool on) { setBit(RED_MASK, on); }
    void setWhite(bool on) { setBit(WHITE_MASK, on); }
    void setGreen(bool on) { setBit(GREEN_MASK, on); }
    void setBlue(bool on) { setBit(BLUE_MASK, on); }
    void setYellow(bool on) { setBit(YELLOW_MASK, on); }
    void setCyan(bool on) { setBit(CYAN_MASK, on); }
    void setOrange(bool on) { setBit(ORANGE_MASK, on); }
    void setPurple(bool on) { setBit(PURPLE_MASK, on); }

private:
    void setBit(unsigned char mask, bool on)
    {
        bits = static_cast<unsigned char>(on ? (bits | mask) : (bits & ~mask));
    }
    unsigned char bits;
};

#endif
