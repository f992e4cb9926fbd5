#!/usr/bin/env python3
"""Writes data/rocks.xml, the rock catalogue of Delvora: one item per level.

Usage: python3 tools/gen_rocks.py [OUTPUT]   (default: data/rocks.xml)

The first 24 rocks are fixed by hand (their art and ids predate this script);
the rest are listed here by name, in level order, and get their linkage, id and
luck from the rules below. Edit the lists, run the script, commit both.
"""
import re
import sys
from xml.sax.saxutils import escape

LEVELS = 320

# Levels 1 to 24: (linkage class, name, id, luck), exactly as the art has them.
FIXED = [
    ("Brick", "Brick", "brick", "0"),
    ("Sand", "Sand Stone", "sand_stone", "0.01"),
    ("Sandrock", "Sandrock", "sandrock", "0.01"),
    ("Stone", "Stone", "stone", "0.01"),
    ("StoneWind", "Windstone", "stone_wind", "0.01"),
    ("Rock", "Rock", "rock", "0.01"),
    ("Clay", "Clay", "clay", "0.01"),
    ("Cooper", "Copper", "Copper", "0.01"),
    ("Crystal", "Crystal", "crystal", "0.01"),
    ("BrightCrystal", "Bright Crystal", "bright_crystal", "0.01"),
    ("Coal", "Coal", "coal", "0.01"),
    ("Cobblestone", "Cobblestone", "cobblestone", "0.01"),
    ("Ember", "Ember", "ember", "0.01"),
    ("Amethyst", "Amethyst", "amethyst", "0.01"),
    ("AtomicGround", "Atomic Ground", "atomic_ground", "0.01"),
    ("Glass", "Glass", "glass", "0.01"),
    ("Gravel", "Gravel", "gravel", "0.01"),
    ("Lead", "Lead", "lead", "0.01"),
    ("OrbWhite", "Bright Goo", "orbwhite", "0.01"),
    ("Iron", "Iron", "iron", "0.01"),
    ("Steel", "Steel", "steel", "0.01"),
    ("OrbGray", "Orb", "OrbGray", "0.01"),
    ("Mythril", "Mythril", "mythril", "0.01"),
    ("MythrilPoison", "Poisoned Mythril", "poisoned_mythril", "0.01"),
]

# Level 25 keeps the class and id of its art.
ORB_BLUE = ("OrbBlue", "Water Orb", "orbblue")

# Levels 26 to 64: stones, common minerals and the first ores.
STONES = [
    "Granite", "Basalt", "Limestone", "Slate", "Marble", "Flint", "Shale",
    "Pumice", "Chalk", "Salt Rock", "Mossy Stone", "Sulfur", "Tin", "Zinc",
    "Quartz", "Fire Orb", "Obsidian", "Nickel", "Bronze", "Brass",
    "Frozen Stone", "Magma Rock", "Rose Quartz", "Silver", "Leaf Orb",
    "Malachite", "Jasper", "Agate", "Soapstone", "Dolomite",
    "Petrified Wood", "Bauxite", "Hematite", "Pyrite", "Galena", "Cinnabar",
    "Magnetite", "Volcanic Glass",
    "Heart of the Quarry",  # 64, first trophy
]

# Levels 65 to 128: metals, alloys and rich veins.
METALS = [
    "Gold", "Gold Vein", "Cobalt", "Chromium", "Manganese", "Cast Iron",
    "Wrought Iron", "Pewter", "Electrum", "White Gold", "Rose Gold",
    "Titanium", "Sun Orb", "Aluminium", "Magnesium", "Lithium", "Beryllium",
    "Bismuth", "Antimony", "Gallium", "Indium", "Silver Vein", "Copper Vein",
    "Blue Steel", "Black Steel", "Damascus Steel", "Tungsten", "Molybdenum",
    "Vanadium", "Zirconium", "Niobium", "Tantalum", "Hafnium", "Platinum",
    "Platinum Vein", "Palladium", "Rhodium", "Ruthenium", "Iridium",
    "Osmium", "Rhenium", "Storm Orb", "Germanium", "Silicon", "Selenium",
    "Tellurium", "Cerium", "Neodymium", "Yttrium", "Scandium",
    "Meteoric Iron", "Molten Gold", "Quicksilver Pool", "Uranium Ore",
    "Thorium", "Radium", "Glowing Uranium", "Plutonium Core", "Gold Nugget Wall",
    "Ancient Coin Hoard", "Dwarven Steel", "Royal Gold", "Shadow Orb",
    "Motherlode",  # 128, second trophy
]

# Levels 129 to 192: gems, from common to very rare.
GEMS = [
    "Garnet", "Citrine", "Peridot", "Onyx", "Turquoise", "Jade", "Amber",
    "Jet", "Carnelian", "Chalcedony", "Sodalite", "Fluorite", "Azurite",
    "Lapis Lazuli", "Rhodonite", "Labradorite", "Aquamarine", "Topaz",
    "Tourmaline", "Zircon", "Spinel", "Opal", "Iolite", "Kunzite",
    "Morganite", "Heliodor", "Larimar", "Tiger's Eye", "Bloodstone",
    "Chrysoberyl", "Cat's Eye", "Ruby", "Sapphire", "Emerald", "Tanzanite",
    "Alexandrite", "Fire Opal", "Black Opal", "Star Ruby", "Star Sapphire",
    "Red Beryl", "Benitoite", "Grandidierite", "Musgravite", "Taaffeite",
    "Jeremejevite", "Painite", "Amethyst Geode", "Crystal Geode",
    "Ruby Cluster", "Sapphire Geode", "Emerald Cluster", "Pearl Rock",
    "Coral Stone", "Raw Diamond", "Diamond Vein", "Diamond", "Yellow Diamond",
    "Pink Diamond", "Blue Diamond", "Green Diamond", "Red Diamond",
    "Black Diamond",
    "Crown Jewel Vault",  # 192, third trophy
]

# Levels 193 to 256: legendary and enchanted materials.
LEGENDS = [
    "Moonstone", "Sunstone", "Runestone", "Mana Stone", "Arcane Crystal",
    "Spirit Quartz", "Soulstone", "Thunderstone", "Storm Crystal",
    "Frost Crystal", "Flame Crystal", "Earth Crystal", "Wind Crystal",
    "Lava Heart", "Glacier Core", "Starmetal", "Adamantite", "Orichalcum",
    "Elven Mythril", "Enchanted Gold", "Cursed Silver", "Blessed Steel",
    "Demon Iron", "Angel Quartz", "Ghost Glass", "Witch Glass",
    "Alchemist Gold", "Elixir Crystal", "Philosopher's Stone", "Dragon Scale",
    "Dragonbone", "Dragon Egg", "Phoenix Ash", "Kraken Pearl",
    "Unicorn Horn", "Basilisk Eye", "Wyvern Claw", "Griffin Feather Stone",
    "Golem Core", "Titan Bone", "Giant's Tooth", "Troll Hide Rock",
    "Fairy Dust Rock", "Mermaid Scale", "Moon Orb", "Star Orb",
    "Void Orb", "Rainbow Orb", "Sunken Temple Stone", "Atlantean Marble",
    "Obelisk Shard", "Sphinx Sandstone", "Pharaoh Gold", "Oracle Crystal",
    "Sacred Jade", "Cursed Idol", "Haunted Bone", "Lich Crystal",
    "Vampire Garnet", "Werewolf Silver", "Hydra Scale", "Leviathan Shell",
    "Behemoth Horn",
    "Dragon Hoard",  # 256, fourth trophy
]

# Levels 257 to 320: cosmic and plain strange things.
COSMIC = [
    "Meteorite", "Moon Rock", "Mars Rock", "Comet Ice", "Stardust Rock",
    "Asteroid Chunk", "Alien Fossil", "Crystal Skull", "Living Rock",
    "Jelly Stone", "Candy Rock", "Cheese Moon Rock", "Bubble Stone",
    "Rubber Boulder", "Singing Stone", "Floating Rock", "Mirror Stone",
    "Aurora Crystal", "Plasma Rock", "Ion Crystal", "Magnet Core",
    "Gravity Stone", "Quantum Ore", "Tachyon Crystal", "Dark Matter",
    "Antimatter Crystal", "Nebula Glass", "Pulsar Shard", "Quasar Core",
    "Neutron Star Shard", "White Dwarf Fragment", "Supernova Remnant",
    "Black Hole Shard", "Wormhole Rock", "Void Stone", "Rift Stone",
    "Dimension Shard", "Mirror Realm Glass", "Time Crystal", "Chrono Stone",
    "Paradox Rock", "Echo Stone", "Dream Crystal", "Nightmare Rock",
    "Fractal Crystal", "Glitch Block", "Pixel Rock", "Infinite Cube",
    "Galaxy Orb", "Eclipse Stone", "Solar Core", "Lunar Core",
    "Cosmic Egg", "Star Forge", "Celestial Diamond", "Primordial Stone",
    "First Light Crystal", "Origin Rock", "Creation Shard", "Universe Seed",
    "Big Bang Fragment", "Titan Heart", "Mountain Soul",
    "World Core",  # 320, last trophy
]

NAMES = [ORB_BLUE[1]] + STONES + METALS + GEMS + LEGENDS + COSMIC


def camel(name):
    """'Tiger's Eye' -> 'TigersEye'."""
    words = re.split(r"[^A-Za-z0-9]+", name.replace("'", ""))
    return "".join(w[:1].upper() + w[1:] for w in words if w)


def snake(name):
    """'Tiger's Eye' -> 'tigers_eye'."""
    words = re.split(r"[^A-Za-z0-9]+", name.replace("'", "").lower())
    return "_".join(w for w in words if w)


def luck(level, name):
    """Base diamond chance of a rock past level 24 (see the file comment)."""
    base = 0.01 + 0.04 * (level - 25) / (LEVELS - 25)
    if "Diamond" in name:
        base += 0.01
    return f"{base:.4f}".rstrip("0").rstrip(".")


def items():
    rows = [(f"assets.rocks.{c}", n, i, l) for c, n, i, l in FIXED]
    for offset, name in enumerate(NAMES):
        level = len(FIXED) + 1 + offset
        if level == 25:
            cls, _, rid = ORB_BLUE
        else:
            cls, rid = camel(name), snake(name)
        rows.append((f"assets.rocks.{cls}", name, rid, luck(level, name)))
    return rows


HEADER = """<?xml version="1.0" encoding="utf-8"?>
<!--
  Delvora rock catalogue: one item per level, in level order (the first item
  is level 1). Written by tools/gen_rocks.py; edit the lists there and run it
  again rather than editing this file by hand.

  linkage  class of the rock's picture (three damage frames)
  name     shown in the rock panel
  id       our own key for the rock
  luck     base chance that destroying the rock with a tap gives a diamond.
           The Lucky Diamonds upgrade adds 0.01 to 0.255 on top, and the sum
           is cut when the pickaxe is much stronger than the rock: destroyed
           in one hit it counts a quarter, in two hits 1/2.2, in three 1/1.4,
           in four or more in full. Hits from the auto damage never give one.

  Luck scheme: the starter Brick has 0 (the upgrade alone gives 1% there) and
  levels 2 to 25 have 0.01. From level 25 the base climbs evenly to 0.05 at
  level 320, 0.01 + 0.04 * (level - 25) / 295, rounded to four places, so
  reaching deeper rocks pays off a little in diamonds without outgrowing the
  upgrade, which stays the main lever. Rocks that are diamonds themselves get
  0.01 more. The highest chance (0.05 + 0.01 + 0.255 = 0.315) stays far from
  making every rock a diamond, so crafts and diamond prices keep their weight.
-->
<rocks>
"""


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "data/rocks.xml"
    rows = items()
    assert len(rows) == LEVELS, len(rows)
    for col in (0, 1, 2):
        values = [r[col] for r in rows]
        dup = {v for v in values if values.count(v) > 1}
        assert not dup, (col, dup)
    with open(out, "w", encoding="utf-8", newline="\n") as f:
        f.write(HEADER)
        for level, (linkage, name, rid, lk) in enumerate(rows, 1):
            f.write(f"  <!-- level {level} -->\n" if level % 16 == 1 else "")
            f.write("  <item>\n")
            f.write(f"    <linkage>{escape(linkage)}</linkage>\n")
            f.write(f"    <name>{escape(name)}</name>\n")
            f.write(f"    <id>{escape(rid)}</id>\n")
            f.write(f"    <luck>{lk}</luck>\n")
            f.write("  </item>\n")
        f.write("</rocks>\n")


if __name__ == "__main__":
    main()
