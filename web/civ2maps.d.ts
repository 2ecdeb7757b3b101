// The JavaScript interface of the library compiled to WebAssembly
// (WebBindings.cpp), as page.js uses it. The browser test type-checks
// page.js against this file with tsc, so a call the library does not offer,
// or one with the wrong fields, fails the build's tests.

/** What the library answers when it refuses: its own message. */
interface Refusal {
  error: string;
}

/** Every call answers its result or a Refusal (told apart by "error" in it). */
type Answer<Result> = Result | Refusal;

interface MapEntry {
  index: number;
  width: number;  // in columns, two a tile
  height: number; // in rows
  flat: boolean;  // a flat map has no seam a rectangle could cross
}

interface Opened {
  name: string;
  maps: MapEntry[];
}

interface Text {
  text: string;
}

interface Picture {
  width: number;
  height: number;
  pixels: Uint8ClampedArray; // RGBA, row by row
}

/** Where the parts of a picture made by preparePicture lie, in pixels. */
interface PictureLayout {
  width: number;      // the map with the grid's labels: the part that scrolls
  height: number;
  mapWidth: number;   // the map alone
  mapHeight: number;
  legendUnit: number; // pixels a legend unit in civ2maps show's picture
}

interface TilePosition {
  onMap: boolean;
  x: number;
  y: number;
}

/** Tiles flat as [x0, y0, x1, y1, ...]. */
type FlatTiles = number[];

interface TilesAnswer {
  tiles: FlatTiles;
}

/** What a paint puts on each tile chosen; a field left out keeps what the tile holds. */
interface PaintRequest {
  terrain?: number;          // a terrain code, 0 to lastTerrainCode (lastTotTerrainCode on ToT)
  river?: boolean;
  resourceHidden?: boolean;  // the no-resource flag
  add?: string[];            // improvements, named as Limits.improvements
  remove?: string[];
  keepFertility?: boolean;   // store no new fertility
  keepBodies?: boolean;      // keep the body counters
}

/**
 * One edit of one map. The tile fields choose as civ2maps's WHERE options
 * do, each narrowing the others; refresh with none refreshes the whole map.
 */
interface EditRequest {
  action: "set" | "refresh" | "paint";
  map: number;
  value?: number;                          // set: the fertility to store
  tiles?: FlatTiles;
  area?: [number, number, number, number]; // x0 > x1 crosses a round map's seam
  terrain?: number;                        // tiles of this terrain code
  line?: [number, number, number, number];
  fill?: [number, number];
  paint?: PaintRequest;                    // paint: what to put
}

interface EditResult {
  chosen: number;   // tiles chosen
  changed: number;  // of them, those changed
  tiles: FlatTiles; // every tile whose record changed (re-rated ones too)
}

interface HistoryState {
  map: number;      // the map of the edit taken back or put back, -1 for none
  canUndo: boolean;
  canRedo: boolean;
}

interface SavedGame {
  name: string;
  bytes: Uint8Array;
}

/** The limits and names the page offers, from the code that enforces them. */
interface Limits {
  minScale: number;
  maxScale: number;
  minFertility: number;
  maxFertility: number;
  maxGridStep: number;
  styles: string[];
  terrains: string[];         // by code, 0 to lastTerrainCode
  terrainColours: string[];   // "#rrggbb" of the terrain style, by code
  lastTerrainCode: number;
  lastTotTerrainCode: number;
  improvements: string[];     // the improvements a paint adds or removes
  ratedReach: number;         // columns and rows away a terrain change re-rates tiles
}

interface PageGame {
  open(fileName: string, bytes: Uint8Array): Answer<Opened>;
  summary(map: number): Answer<Text>;
  /** gridStep 0 draws no grid; marks marks special resources and a map-only file's start positions. */
  preparePicture(map: number, scale: number, style: string, outlineStale: boolean, gridStep: number,
                 marks: boolean): Answer<PictureLayout>;
  /** The picture made last at another scale, without reading the map again where it can. */
  rescalePicture(scale: number): Answer<PictureLayout>;
  /** The window at (left, top) of the picture made last, cut to the picture. */
  pictureWindow(left: number, top: number, width: number, height: number): Answer<Picture>;
  /** The legend strip of the picture made last, one pixel a legend unit. */
  pictureLegend(): Answer<Picture>;
  tileAt(map: number, scale: number, px: number, py: number): Answer<TilePosition>;
  tilesAlong(map: number, scale: number, px0: number, py0: number, px1: number, py1: number): Answer<TilesAnswer>;
  tile(map: number, x: number, y: number): Answer<Text>;
  analysis(map: number): Answer<Text>;
  edit(request: EditRequest): Answer<EditResult>;
  undo(): Answer<HistoryState>;
  redo(): Answer<HistoryState>;
  history(): HistoryState;
  saved(): Answer<SavedGame>;
}

interface Civ2MapsLibrary {
  PageGame: { new (): PageGame; version(): string };
  terrainNames(): string[];
  limits(): Limits;
}

/** emscripten's factory of the library (-sMODULARIZE, -sEXPORT_NAME). */
declare function createCiv2Maps(): Promise<Civ2MapsLibrary>;

// ----- The map as a whole (WebMaking.cpp, page-maps.js) -----

/** One of a map-only file's 21 start positions, as civ2maps starts lists it. */
interface StartSlot {
  slot: number;
  set: boolean;       // false: the slot is empty
  x: number;
  y: number;
  onMap: boolean;     // a tile of the map
  onLand: boolean;
  fertility: number;  // the site's stored fertility
  nearest: number;    // distance to the nearest other start, -1 for none
}

/** The text civ2maps starts prints, and the slots it lists. */
interface StartsAnswer extends Text {
  slots: StartSlot[];
}

interface SeedAnswer {
  seed: number;
}

/**
 * A world as civ2maps make makes one from a seed or a heightmap; a field
 * left out takes make's default.
 */
interface MakeRequest {
  width: number;         // --size WxH: game columns, two a tile
  height: number;
  flat?: boolean;        // --flat
  seed?: number;         // --seed
  land?: number;         // --land PERCENT (else by landMass)
  landMass?: number;     // 0 small, 1 normal, 2 large
  landForm?: number;     // 0 archipelago, 1 varied, 2 continents
  climate?: number;      // 0 arid, 1 normal, 2 wet
  temperature?: number;  // 0 cool, 1 temperate, 2 warm
  age?: number;          // 0 young, 1, 2 old
  civs?: number;         // start positions, 0 to 21
  rivers?: number;       // --rivers PERCENT
  maxBodies?: number;    // --max-bodies
  resourceSeed?: number; // --resource-seed (else the seed's low 16 bits)
  north?: number;        // --latitudes N,S
  south?: number;
  heightmap?: Heightmap; // INPUT: made from these heights, not from the seed
}

/** A heightmap as the browser decodes it: each pixel's luminance is its height. */
interface Heightmap {
  width: number;
  height: number;
  pixels: Uint8ClampedArray; // RGBA, row by row
}

/** What a made map holds. */
interface MakeReport {
  tiles: number;
  landTiles: number;
  riverTiles: number;
  landBodies: number;
  waterBodies: number;
  startsPlaced: number;
  startsWanted: number;
}

interface MapPreview extends Picture {
  report: MakeReport;
}

interface MadeMap extends Opened {
  report: MakeReport;
}

/** The open game's calls about the map as a whole. */
interface MapGame {
  starts(): Answer<StartsAnswer>;
  /** Moves a start as civ2maps starts --set SLOT=X,Y does, as one edit undo takes back. */
  setStart(slot: number, x: number, y: number): Answer<EditResult>;
  resourceSeed(map: number): Answer<SeedAnswer>;
  /** Stores the seed as civ2maps seed does, as one edit undo takes back. */
  storeSeed(map: number, seed: number): Answer<EditResult>;
  /** Makes the map and opens it as fileName (ending in .mp), with nothing to undo. */
  makeMap(request: MakeRequest, fileName: string): Answer<MadeMap>;
}

interface PageGame {
  core(): MapGame;
}

interface Civ2MapsLibrary {
  /** The terrain picture at scale of the map request would make; nothing is kept. */
  previewMap(request: MakeRequest, scale: number): Answer<MapPreview>;
}
