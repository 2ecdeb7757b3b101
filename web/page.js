// The page's own script: it reads the chosen file's bytes, hands them to the
// library compiled to WebAssembly, draws the pictures the library makes,
// shows its texts, turns the designer's strokes into the library's edits and
// downloads what the library writes. Everything that reads, computes or
// writes a game runs in the library; this script only draws and handles
// input. Its calls of the library are typed by civ2maps.d.ts.
// @ts-check
"use strict";

/** @param {string} id */
const byId = (id) => /** @type {any} */ (document.getElementById(id));

const page = {
  /** @type {HTMLInputElement} */ fileInput: byId("file-input"),
  /** @type {HTMLElement} */ fileTitle: byId("file-title"),
  /** @type {HTMLElement} */ message: byId("message"),
  /** @type {HTMLSelectElement} */ mapList: byId("map-list"),
  /** @type {HTMLSelectElement} */ style: byId("style"),
  /** @type {HTMLInputElement} */ scale: byId("scale"),
  /** @type {HTMLInputElement} */ outlineStale: byId("outline-stale"),
  /** @type {HTMLInputElement} */ gridStep: byId("grid-step"),
  /** @type {HTMLInputElement} */ marks: byId("marks"),
  /** @type {HTMLElement} */ frame: byId("picture-frame"),
  /** @type {HTMLElement} */ stage: byId("picture-stage"),
  /** @type {HTMLCanvasElement} */ picture: byId("picture"),
  /** @type {HTMLCanvasElement} */ overlay: byId("overlay"),
  /** @type {HTMLCanvasElement} */ legend: byId("legend"),
  /** @type {HTMLElement} */ selectionBox: byId("selection-box"),
  /** @type {HTMLElement} */ selectionBoxAcross: byId("selection-box-across"),
  /** @type {HTMLElement} */ tilePanel: byId("tile-panel"),
  /** @type {HTMLElement} */ summary: byId("summary"),
  /** @type {HTMLElement} */ analysis: byId("analysis"),
  /** @type {HTMLSelectElement} */ editAction: byId("edit-action"),
  /** @type {HTMLInputElement} */ fertilityValue: byId("fertility-value"),
  /** @type {HTMLSelectElement} */ paintTerrain: byId("paint-terrain"),
  /** @type {HTMLElement} */ palette: byId("terrain-palette"),
  /** @type {HTMLSelectElement} */ paintRiver: byId("paint-river"),
  /** @type {HTMLSelectElement} */ paintResource: byId("paint-resource"),
  /** @type {HTMLInputElement} */ keepFertility: byId("keep-fertility"),
  /** @type {HTMLInputElement} */ keepBodies: byId("keep-bodies"),
  /** @type {HTMLElement} */ improvements: byId("paint-improvements"),
  /** @type {HTMLButtonElement} */ brush: byId("tool-brush"),
  /** @type {HTMLSelectElement} */ brushSize: byId("brush-size"),
  /** @type {HTMLButtonElement} */ rectangle: byId("tool-rectangle"),
  /** @type {HTMLButtonElement} */ line: byId("tool-line"),
  /** @type {HTMLButtonElement} */ fill: byId("tool-fill"),
  /** @type {HTMLSelectElement} */ terrainChoice: byId("terrain-choice"),
  /** @type {HTMLButtonElement} */ terrain: byId("tool-terrain"),
  /** @type {HTMLButtonElement} */ refresh: byId("refresh"),
  /** @type {HTMLButtonElement} */ undo: byId("undo"),
  /** @type {HTMLButtonElement} */ redo: byId("redo"),
  /** @type {HTMLButtonElement} */ download: byId("download"),
  /** @type {HTMLButtonElement} */ zoomIn: byId("zoom-in"),
  /** @type {HTMLButtonElement} */ zoomOut: byId("zoom-out"),
  /** @type {HTMLButtonElement} */ zoomFit: byId("zoom-fit"),
  /** @type {HTMLElement} */ editStatus: byId("edit-status"),
  /** @type {HTMLElement} */ version: byId("version"),
};

/** @typedef {{ x: number, y: number }} Tile */
/**
 * The drag in progress: the tool, the tiles a brush passed over (by "x,y"),
 * the first and last tile, the last pixel, and whether the rectangle goes
 * across the seam.
 * @typedef {{ tool: string, tiles: Map<string, number[]>, first: Tile | null, last: Tile | null,
 *             pixel: number[] | null, across: boolean }} Stroke
 */

/** @type {PageGame} */
let game;
/** @type {Limits} */
let limits;
/** @type {MapEntry[]} */
let maps = [];
let drawnScale = 0;     // the scale of the picture on the canvas
/** @type {PictureLayout | null} */
let layout = null;      // where the parts of the picture made lie
let viewDrawn = "";     // the window the canvas shows, so that a scroll the script made is not drawn twice
// The window of the picture the canvas shows, in the picture's pixels: the
// part of it the frame shows, so that any scale of any map draws quickly.
const shown = { left: 0, top: 0, width: 0, height: 0 };
/** @type {ImageData | null} */
let shownPixels = null; // the canvas's pixels, kept to move them with a pan
/** @type {{ x: number, y: number, left: number, top: number, moved: boolean } | null} */
let panning = null;     // a drag that moves the view: where it started
let spaceHeld = false;  // space and the left button pan too
/** @type {Tile | null} */
let heldTile = null;    // a clicked tile, kept while hovering elsewhere
let shownTile = "";     // the tile whose fields the panel shows
let tool = "";          // "brush", "rectangle", "line", "fill" or "" (inspect)
/** @type {Stroke | null} */
let stroke = null;
/** @type {FlatTiles} */
let lastEdited = [];    // the tiles the last edit changed, outlined until the next action
let unsaved = false;    // edits made since the file was opened or downloaded

const TOOLS = ["brush", "rectangle", "line", "fill"];
const TOOL_KEYS = { b: "brush", r: "rectangle", l: "line", f: "fill" };
// How the arrows move the held tile: to the next tile of its row or column.
const ARROW_STEPS = { ArrowLeft: [-2, 0], ArrowRight: [2, 0], ArrowUp: [0, -2], ArrowDown: [0, 2] };

/** @param {string} text */
function showMessage(text) {
  page.message.textContent = text;
  page.message.hidden = text === "";
}

/**
 * The library answers { error } when it refuses; anything else is a result.
 * @template T
 * @param {Answer<T>} answer
 * @returns {answer is T}
 */
function succeeded(answer) {
  if ("error" in answer) {
    showMessage(answer.error);
    page.editStatus.textContent = "";
    return false;
  }
  return true;
}

function chosenMap() {
  return Number(page.mapList.value);
}

function chosenScale() {
  const scale = Math.round(Number(page.scale.value));
  return Math.min(limits.maxScale, Math.max(limits.minScale, Number.isFinite(scale) ? scale : 4));
}

function haveMap() {
  return page.mapList.options.length > 0;
}

// The title and the header name the file, the map and whether edits are
// not yet downloaded.
function showTitle() {
  if (!haveMap()) {
    document.title = "civ2maps";
    page.fileTitle.textContent = "";
    return;
  }
  const name = (unsaved ? "* " : "") + page.mapList.dataset.file + ", map " + chosenMap();
  document.title = name + " - civ2maps";
  page.fileTitle.textContent = name + (unsaved ? " (not downloaded)" : "");
}

/** @param {boolean} edited */
function markUnsaved(edited) {
  unsaved = edited;
  showTitle();
}

/** @param {MapEntry[]} list */
function listMaps(list) {
  maps = list;
  page.mapList.replaceChildren();
  for (const map of list) {
    const option = document.createElement("option");
    option.value = String(map.index);
    option.textContent = "Map " + map.index + " (" + map.width + " x " + map.height + ")";
    page.mapList.append(option);
  }
  page.mapList.disabled = list.length < 2;
}

// Makes the picture of the chosen map with the chosen look (the library
// keeps it to draw windows from), sizes the scrolled stage to it and draws
// its legend; false (with the library's message) when it refuses.
/** @param {boolean} [rescale] only the scale changed since the picture was made last */
function makePicture(rescale = false) {
  const scale = chosenScale();
  page.scale.value = String(scale);
  const step = Math.round(Number(page.gridStep.value));
  const gridStep = Number.isFinite(step) ? Math.min(limits.maxGridStep, Math.max(0, step)) : 0;
  page.gridStep.value = String(gridStep);
  const made = rescale && layout ? game.rescalePicture(scale)
    : game.preparePicture(chosenMap(), scale, page.style.value, page.outlineStale.checked, gridStep,
                          page.marks.checked);
  if (!succeeded(made))
    return false;
  layout = made;
  drawnScale = scale;
  page.stage.style.width = made.width + "px";
  page.stage.style.height = made.height + "px";
  drawLegend();
  return true;
}

function drawPicture() {
  if (makePicture())
    drawView(true);
}

function drawLegend() {
  const legend = game.pictureLegend();
  if (!succeeded(legend))
    return;
  page.legend.width = legend.width;
  page.legend.height = legend.height;
  page.legend.dataset.unit = String(layout.legendUnit);
  page.legend.getContext("2d").putImageData(new ImageData(legend.pixels, legend.width, legend.height), 0, 0);
}

// The room before the picture in the stage (see placeStage), in pixels.
function stagePadding() {
  return [parseFloat(page.stage.style.paddingLeft) || 0, parseFloat(page.stage.style.paddingTop) || 0];
}

/**
 * Draws the part of the picture the frame shows on a canvas of its size,
 * placed where that part lies in the scrolled stage: when the part moved,
 * or always when redraw (a new picture).
 * @param {boolean} [redraw]
 */
function drawView(redraw = false) {
  if (!layout)
    return;
  const [padLeft, padTop] = stagePadding();
  const left = Math.max(0, page.frame.scrollLeft - padLeft);
  const top = Math.max(0, page.frame.scrollTop - padTop);
  const right = Math.min(layout.width, page.frame.scrollLeft + page.frame.clientWidth - padLeft);
  const bottom = Math.min(layout.height, page.frame.scrollTop + page.frame.clientHeight - padTop);
  const view = [padLeft, padTop, left, top, right, bottom].join();
  if (!redraw && view === viewDrawn)
    return;
  viewDrawn = view;
  const before = { ...shown };
  Object.assign(shown, { left, top, width: Math.max(0, right - left), height: Math.max(0, bottom - top) });
  const resized = page.picture.width !== shown.width || page.picture.height !== shown.height;
  for (const canvas of [page.picture, page.overlay]) {
    if (resized) {
      canvas.width = shown.width;
      canvas.height = shown.height;
    }
    canvas.style.left = (padLeft + left) + "px";
    canvas.style.top = (padTop + top) + "px";
  }
  page.picture.dataset.left = String(left);
  page.picture.dataset.top = String(top);
  const dx = before.left - left, dy = before.top - top;
  if (resized || !shownPixels)
    shownPixels = shown.width > 0 && shown.height > 0 ? new ImageData(shown.width, shown.height) : null;
  if (redraw || resized || Math.abs(dx) >= shown.width || Math.abs(dy) >= shown.height) {
    drawWindow(left, top, right, bottom);
  } else {
    // A pan: the pixels still in view move with it, and only the strips
    // that came into view are drawn.
    shiftShown(dx, dy);
    if (dx > 0)
      drawWindow(left, top, left + dx, bottom, false);
    else if (dx < 0)
      drawWindow(right + dx, top, right, bottom, false);
    if (dy > 0)
      drawWindow(left, top, right, top + dy, false);
    else if (dy < 0)
      drawWindow(left, bottom + dy, right, bottom, false);
    if (shownPixels)
      page.picture.getContext("2d").putImageData(shownPixels, 0, 0);
  }
  drawOverlay();
}

/**
 * Moves the kept pixels of the canvas dx to the right and dy down (each
 * less than the canvas is wide or high), a row at a time, in an order that
 * reads each row before it is written over.
 * @param {number} dx
 * @param {number} dy
 */
function shiftShown(dx, dy) {
  if (!shownPixels)
    return;
  const data = shownPixels.data, width = shown.width;
  const rows = shown.height - Math.abs(dy), columns = width - Math.abs(dx);
  const fromX = Math.max(0, -dx), toX = Math.max(0, dx);
  for (let i = 0; i < rows; ++i) {
    const row = dy > 0 ? rows - 1 - i : i;
    const from = ((row + Math.max(0, -dy)) * width + fromX) * 4;
    const to = ((row + Math.max(0, dy)) * width + toX) * 4;
    data.copyWithin(to, from, from + columns * 4);
  }
}

/**
 * Draws the pixels from (left, top) to (right, bottom) of the picture that
 * the canvas shows, from the picture the library made last, into the kept
 * pixels and, unless put is false, onto the canvas.
 * @param {number} left
 * @param {number} top
 * @param {number} right
 * @param {number} bottom
 * @param {boolean} [put]
 */
function drawWindow(left, top, right, bottom, put = true) {
  left = Math.max(left, shown.left);
  top = Math.max(top, shown.top);
  right = Math.min(right, shown.left + shown.width);
  bottom = Math.min(bottom, shown.top + shown.height);
  if (right <= left || bottom <= top || !shownPixels)
    return;
  const part = game.pictureWindow(left, top, right - left, bottom - top);
  if (!succeeded(part) || part.width === 0 || part.height === 0)
    return;
  const x = left - shown.left, y = top - shown.top;
  const rowBytes = part.width * 4;
  for (let row = 0; row < part.height; ++row)
    shownPixels.data.set(part.pixels.subarray(row * rowBytes, (row + 1) * rowBytes),
                         ((y + row) * shown.width + x) * 4);
  if (put)
    page.picture.getContext("2d").putImageData(shownPixels, 0, 0, x, y, part.width, part.height);
}

/**
 * The pixels of the picture an edit of the tiles listed (flat x, y pairs)
 * may have changed, as [left, top, right, bottom]: the tiles' bounds, and
 * with stale tiles outlined the tiles whose rating they reach; on a round
 * map whole rows where they reach the seam.
 * @param {FlatTiles} flat
 */
function editedPixels(flat) {
  const map = maps[chosenMap()];
  if (flat.length === 0)
    return [0, 0, 0, 0];
  let minX = Infinity, minY = Infinity, maxX = -Infinity, maxY = -Infinity;
  for (let i = 0; i < flat.length; i += 2) {
    minX = Math.min(minX, flat[i]);
    maxX = Math.max(maxX, flat[i]);
    minY = Math.min(minY, flat[i + 1]);
    maxY = Math.max(maxY, flat[i + 1]);
  }
  const reach = page.outlineStale.checked ? limits.ratedReach : 0;
  // The last tile of an odd row draws its right half in column 0.
  const wraps = !map.flat && (minX - reach < 0 || maxX + reach >= map.width - 1);
  minX -= reach;
  maxX += reach + 2;  // a tile is two columns wide
  minY -= reach;
  maxY += reach + 1;
  if (wraps) {
    minX = 0;
    maxX = map.width + 1;
  }
  const scale = drawnScale;
  return [minX * scale, minY * scale, maxX * scale, maxY * scale];
}

// Outlines the tiles of the last edit and marks the held tile on the canvas
// over the picture, which the picture's own pixels never include.
function drawOverlay() {
  const context = page.overlay.getContext("2d");
  context.setTransform(1, 0, 0, 1, 0, 0);
  context.clearRect(0, 0, page.overlay.width, page.overlay.height);
  const scale = drawnScale;
  if (scale === 0)
    return;
  context.translate(-shown.left, -shown.top);
  outlineTiles(context, lastEdited, scale);
  drawStartMarks(context, scale);
  if (heldTile) {
    context.lineWidth = Math.max(2, Math.floor(scale / 3));
    context.strokeStyle = "#000";
    context.strokeRect(heldTile.x * scale, heldTile.y * scale, 2 * scale, scale);
    context.lineWidth = 1;
    context.strokeStyle = "#fff";
    context.strokeRect(heldTile.x * scale + 0.5, heldTile.y * scale + 0.5, 2 * scale - 1, scale - 1);
  }
}

/** @type {{ from: FlatTiles | null, width: number, height: number, tiles: Uint8Array }} */
const outlined = { from: null, width: 0, height: 0, tiles: new Uint8Array(0) };

/**
 * Whether each tile is in flat (x, y pairs): one byte a grid place, with a
 * border of two columns and one row so that a neighbour's lookup needs no
 * test; kept for the next view of the same list. A map's grid is bounded
 * by its 16-bit area, and the lookups are what an outline costs most.
 * @param {FlatTiles} flat
 */
function listedTiles(flat) {
  if (outlined.from !== flat) {
    const map = maps[chosenMap()];
    outlined.from = flat;
    outlined.width = map.width + 4;
    outlined.height = map.height + 2;
    outlined.tiles = new Uint8Array(outlined.width * outlined.height);
    for (let i = 0; i < flat.length; i += 2)
      outlined.tiles[(flat[i + 1] + 1) * outlined.width + flat[i] + 2] = 1;
  }
  return outlined;
}

/**
 * Draws the outline of the tiles listed (flat x, y pairs) at scale: the
 * edges that no other listed tile shares. Tile (x, y) covers columns x and
 * x + 1 of row y, so each half of its top and bottom edge borders another
 * tile of the row above or below.
 * @param {CanvasRenderingContext2D} context
 * @param {FlatTiles} flat
 * @param {number} scale
 */
function outlineTiles(context, flat, scale) {
  const { width, tiles } = listedTiles(flat);
  /**
   * @param {boolean} open
   * @param {number} x0
   * @param {number} y0
   * @param {number} x1
   * @param {number} y1
   */
  const edge = (open, x0, y0, x1, y1) => {
    if (open) {
      context.moveTo(x0, y0);
      context.lineTo(x1, y1);
    }
  };
  context.beginPath();
  for (let i = 0; i < flat.length; i += 2) {
    const x = flat[i], y = flat[i + 1];
    const left = x * scale, right = (x + 2) * scale, middle = (x + 1) * scale;
    const top = y * scale, bottom = (y + 1) * scale;
    if (right < shown.left || left > shown.left + shown.width || bottom < shown.top || top > shown.top + shown.height)
      continue;  // out of view
    const at = (y + 1) * width + x + 2;  // the tile's place in the grid of listed tiles
    edge(tiles[at - 2] === 0, left, top, left, bottom);
    edge(tiles[at + 2] === 0, right, top, right, bottom);
    edge(tiles[at - width - 1] === 0, left, top, middle, top);
    edge(tiles[at - width + 1] === 0, middle, top, right, top);
    edge(tiles[at + width - 1] === 0, left, bottom, middle, bottom);
    edge(tiles[at + width + 1] === 0, middle, bottom, right, bottom);
  }
  context.lineWidth = Math.max(2, Math.floor(scale / 4));
  context.strokeStyle = "#ff00ff";
  context.stroke();
}

/**
 * @param {HTMLElement} element
 * @param {Answer<Text>} answer
 */
function showText(element, answer) {
  element.textContent = succeeded(answer) ? answer.text : "";
}

function showMap() {
  showMessage("");
  heldTile = null;
  shownTile = "";
  lastEdited = [];
  page.tilePanel.textContent = "";
  resetStage();
  drawPicture();
  showText(page.summary, game.summary(chosenMap()));
  showText(page.analysis, game.analysis(chosenMap()));
  showTitle();
  showMapSettings();
  document.body.dataset.shown = page.mapList.dataset.file + ":" + chosenMap();
}

/**
 * @param {number} x
 * @param {number} y
 */
function showTile(x, y) {
  const key = chosenMap() + ":" + x + "," + y;
  if (key === shownTile)
    return;
  shownTile = key;
  const answer = game.tile(chosenMap(), x, y);
  page.tilePanel.textContent = "error" in answer ? answer.error : answer.text;
}

/**
 * The pixel of the picture under a mouse event.
 * @param {MouseEvent} event
 */
function pixelUnder(event) {
  const bounds = page.picture.getBoundingClientRect();
  return [Math.floor(event.clientX - bounds.left) + shown.left, Math.floor(event.clientY - bounds.top) + shown.top];
}

/**
 * The tile under a mouse event, or null off the map.
 * @param {MouseEvent} event
 * @returns {Tile | null}
 */
function tileUnder(event) {
  if (drawnScale === 0)
    return null;
  const [px, py] = pixelUnder(event);
  const position = game.tileAt(chosenMap(), drawnScale, px, py);
  return !("error" in position) && position.onMap ? position : null;
}

/**
 * Whether opening another file may discard the edits not downloaded.
 * @param {string} name
 */
function mayDiscardEdits(name) {
  return !unsaved || window.confirm("The edits of " + page.mapList.dataset.file +
                                    " are not downloaded. Open " + name + " and lose them?");
}

/** @param {File | undefined} file */
async function openFile(file) {
  if (!file || !mayDiscardEdits(file.name))
    return;
  let bytes;
  try {
    bytes = new Uint8Array(await file.arrayBuffer());
  } catch (error) {
    showMessage("cannot read " + file.name + ": " + error.message);
    return;
  }
  const opened = game.open(file.name, bytes);
  if (!succeeded(opened))
    return;  // the game shown before stays open
  showOpened(opened);
}

// Shows a game the library has just opened (read or made), with no edits.
/** @param {Opened} opened */
function showOpened(opened) {
  page.mapList.dataset.file = opened.name;
  listMaps(opened.maps);
  page.download.disabled = false;
  page.editStatus.textContent = "";
  unsaved = false;
  showHistory(game.history());
  showMap();
}

/** @param {HistoryState} state */
function showHistory(state) {
  page.undo.disabled = !state.canUndo;
  page.redo.disabled = !state.canRedo;
}

/**
 * Redraws the map and its texts after the library changed it, keeping the
 * tile the panel shows: only the pixels of the tiles listed (flat x, y
 * pairs) when given, else the whole view.
 * @param {FlatTiles} [edited]
 */
function showEdited(edited) {
  showMapSettings(false);  // its start marks are drawn with the overlay below
  if (edited === undefined) {
    drawPicture();
  } else if (makePicture()) {
    const [left, top, right, bottom] = editedPixels(edited);
    drawWindow(left, top, right, bottom);
    drawOverlay();
  }
  showTextsSoon();
  showHistory(game.history());
  markUnsaved(true);
  document.body.dataset.edits = String(Number(document.body.dataset.edits || 0) + 1);
}

let textsDue = false;  // the texts wait for the edited picture to be shown

// Fills in the summary, the analysis and the tile panel anew once the
// browser has shown the edited picture (after its next frame): on a large
// map they take longer than the drawing, and an edit is seen at once.
function showTextsSoon() {
  if (textsDue)
    return;
  textsDue = true;
  requestAnimationFrame(() => setTimeout(() => {
    textsDue = false;
    if (!haveMap())
      return;
    showText(page.summary, game.summary(chosenMap()));
    showText(page.analysis, game.analysis(chosenMap()));
    const tile = shownTile;
    if (tile !== "") {
      shownTile = "";
      const [x, y] = tile.split(":")[1].split(",").map(Number);
      showTile(x, y);
    }
  }, 0));
}

/**
 * The fertility value typed, or null (with a message) when the field holds
 * no whole number in range: an empty field is not taken for 0.
 * @returns {number | null}
 */
function fertilityValue() {
  const text = page.fertilityValue.value.trim();
  const value = Number(text);
  if (text === "" || !Number.isInteger(value) || value < limits.minFertility || value > limits.maxFertility) {
    showMessage("Fertility: type a whole number from " + limits.minFertility + " to " + limits.maxFertility + ".");
    page.editStatus.textContent = "";
    return null;
  }
  return value;
}

// What the paint tools put, from the paint controls.
/** @returns {PaintRequest} */
function paintRequest() {
  /** @type {PaintRequest} */
  const paint = {};
  if (page.paintTerrain.value !== "")
    paint.terrain = Number(page.paintTerrain.value);
  if (page.paintRiver.value !== "")
    paint.river = page.paintRiver.value === "on";
  if (page.paintResource.value !== "")
    paint.resourceHidden = page.paintResource.value === "hidden";
  const add = [], remove = [];
  for (const name of limits.improvements) {
    const change = /** @type {HTMLSelectElement} */ (byId("improvement-" + name)).value;
    if (change === "add")
      add.push(name);
    else if (change === "remove")
      remove.push(name);
  }
  if (add.length > 0)
    paint.add = add;
  if (remove.length > 0)
    paint.remove = remove;
  paint.keepFertility = page.keepFertility.checked;
  paint.keepBodies = page.keepBodies.checked;
  return paint;
}

/**
 * Asks the library for one edit of the chosen map: the action chosen, on
 * the tiles where names (the tile fields of an EditRequest).
 * @param {Partial<EditRequest>} where
 * @param {string} action
 */
function edit(where, action = page.editAction.value) {
  if (!haveMap())
    return;
  showMessage("");
  /** @type {EditRequest} */
  const request = { ...where, action: /** @type {EditRequest["action"]} */ (action), map: chosenMap() };
  if (action === "set") {
    const value = fertilityValue();
    if (value === null)
      return;
    request.value = value;
  } else if (action === "paint") {
    request.paint = paintRequest();
  }
  const result = game.edit(request);
  if (!succeeded(result))
    return;
  page.editStatus.textContent = result.changed + " of " + result.chosen + " tiles changed";
  lastEdited = result.tiles;
  showEdited(result.tiles);
}

/** @param {string} name */
function chooseTool(name) {
  tool = tool === name ? "" : name;
  for (const each of TOOLS)
    page[each].setAttribute("aria-pressed", String(tool === each));
  page.picture.className = tool;
}

/**
 * Adds the tiles of flat (x, y pairs) to the stroke, each with the tiles
 * around it that the brush's size covers: those within (size - 1) / 2 steps
 * of it, a step being to any of the eight neighbours; round the seam of a
 * round map, and none off the map.
 * @param {number[]} flat
 */
function strokeAdd(flat) {
  const map = maps[chosenMap()];
  const reach = (Number(page.brushSize.value) - 1) / 2;
  for (let i = 0; i < flat.length; i += 2) {
    for (let dy = -2 * reach; dy <= 2 * reach; ++dy) {
      const across = 2 * reach - Math.abs(dy);  // steps: (|dx| + |dy|) / 2 <= reach
      for (let dx = -across; dx <= across; dx += 2) {
        let x = flat[i] + dx;
        const y = flat[i + 1] + dy;
        if (!map.flat)
          x = (x % map.width + map.width) % map.width;
        if (x < 0 || x >= map.width || y < 0 || y >= map.height)
          continue;
        const key = x + "," + y;
        if (!stroke.tiles.has(key))
          stroke.tiles.set(key, [x, y]);
      }
    }
  }
}

/**
 * The rectangle between two tiles as an area x0,y0,x1,y1: from the least
 * corner to the greatest, or, across the seam, from the greater x to the
 * lesser.
 * @param {Tile} a
 * @param {Tile} b
 * @param {boolean} across
 * @returns {[number, number, number, number]}
 */
function areaBetween(a, b, across) {
  const left = Math.min(a.x, b.x), right = Math.max(a.x, b.x);
  return across ? [right, Math.min(a.y, b.y), left, Math.max(a.y, b.y)]
                : [left, Math.min(a.y, b.y), right, Math.max(a.y, b.y)];
}

/**
 * Places box over the columns from column x0 to x1 (both tiles drawn whole)
 * and rows y0 to y1, or hides it when x0 is null.
 * @param {HTMLElement} box
 * @param {number | null} x0
 * @param {number} [y0]
 * @param {number} [x1]
 * @param {number} [y1]
 */
function placeBox(box, x0, y0, x1, y1) {
  if (x0 === null) {
    box.hidden = true;
    return;
  }
  const [padLeft, padTop] = stagePadding();
  const unit = drawnScale;
  box.style.left = (padLeft + x0 * unit) + "px";
  box.style.top = (padTop + y0 * unit) + "px";
  box.style.width = ((x1 - x0) * unit) + "px";
  box.style.height = ((y1 - y0) * unit) + "px";
  box.hidden = false;
}

// Draws the rectangle being dragged, in two parts when it crosses the seam.
function showSelection() {
  if (!stroke || stroke.tool !== "rectangle" || !stroke.first || !stroke.last) {
    placeBox(page.selectionBox, null);
    placeBox(page.selectionBoxAcross, null);
    return;
  }
  const [x0, y0, x1, y1] = areaBetween(stroke.first, stroke.last, stroke.across);
  const columns = maps[chosenMap()].width + 1;
  if (x0 <= x1) {
    placeBox(page.selectionBox, x0, y0, x1 + 2, y1 + 1);
    placeBox(page.selectionBoxAcross, null);
  } else {
    placeBox(page.selectionBox, x0, y0, columns, y1 + 1);
    placeBox(page.selectionBoxAcross, 0, y0, x1 + 2, y1 + 1);
  }
}

function finishStroke() {
  if (!stroke)
    return;
  const done = stroke;
  stroke = null;
  showSelection();
  if (done.tool === "brush" && done.tiles.size > 0)
    edit({ tiles: [].concat(...done.tiles.values()) });
  else if (done.tool === "rectangle" && done.first && done.last)
    edit({ area: areaBetween(done.first, done.last, done.across) });
  else if (done.tool === "line" && done.first && done.last)
    edit({ line: [done.first.x, done.first.y, done.last.x, done.last.y] });
  else if (done.tool === "fill" && done.first)
    edit({ fill: [done.first.x, done.first.y] });
}

function downloadGame() {
  const saved = game.saved();
  if (!succeeded(saved))
    return;
  const link = document.createElement("a");
  link.href = URL.createObjectURL(new Blob([saved.bytes], { type: "application/octet-stream" }));
  link.download = saved.name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  markUnsaved(false);
}

/** @param {Answer<HistoryState>} state */
function afterHistory(state) {
  showMessage("");
  page.editStatus.textContent = "";
  lastEdited = [];
  if (!succeeded(state) || state.map < 0)
    return;
  if (state.map !== chosenMap()) {
    page.mapList.value = String(state.map);
    showMap();
  }
  showEdited();
}

/** @param {HTMLSelectElement} list @param {string[]} names @param {string} [keep] */
function fillChoices(list, names, keep) {
  names.forEach((name, code) => {
    const option = document.createElement("option");
    option.value = keep === undefined ? String(code) : name;
    option.textContent = name;
    list.append(option);
  });
}

/**
 * A labelled choice of what a paint does with improvement name: keep, add
 * or remove it.
 * @param {string} name
 */
function improvementChoice(name) {
  const label = document.createElement("label");
  const choice = document.createElement("select");
  choice.id = "improvement-" + name;
  for (const change of ["keep", "add", "remove"]) {
    const option = document.createElement("option");
    option.value = change === "keep" ? "" : change;
    option.textContent = change;
    choice.append(option);
  }
  label.append(name + " ", choice);
  return label;
}

// The terrain palette: a swatch in the terrain style's colour for each
// terrain; pressing one makes the next edits paint that terrain (the same
// as choosing it under "Paint terrain").
function fillPalette() {
  limits.terrains.forEach((name, code) => {
    const swatch = document.createElement("button");
    swatch.type = "button";
    swatch.id = "palette-" + code;
    swatch.style.background = limits.terrainColours[code];
    swatch.title = "Paint " + name;
    swatch.setAttribute("aria-label", "Paint " + name);
    swatch.setAttribute("aria-pressed", "false");
    swatch.addEventListener("click", () => {
      page.editAction.value = "paint";
      page.paintTerrain.value = String(code);
      showPalette();
    });
    page.palette.append(swatch);
  });
  page.paintTerrain.addEventListener("change", showPalette);
  page.editAction.addEventListener("change", showPalette);
}

// Presses the swatch of the terrain a paint puts, if any.
function showPalette() {
  const chosen = page.editAction.value === "paint" ? page.paintTerrain.value : "";
  for (const swatch of Array.from(page.palette.children))
    swatch.setAttribute("aria-pressed", String(swatch.id === "palette-" + chosen));
}

/** @param {Civ2MapsLibrary} library */
function connectTools(library) {
  page.version.textContent = library.PageGame.version();
  limits = library.limits();
  page.scale.min = String(limits.minScale);
  page.scale.max = String(limits.maxScale);
  page.fertilityValue.min = String(limits.minFertility);
  page.fertilityValue.max = String(limits.maxFertility);
  page.gridStep.max = String(limits.maxGridStep);
  page.style.replaceChildren();
  fillChoices(page.style, limits.styles, "by name");
  page.style.value = limits.styles[0];
  fillChoices(page.terrainChoice, limits.terrains);
  fillChoices(page.paintTerrain, limits.terrains);
  fillPalette();
  for (const name of limits.improvements)
    page.improvements.append(improvementChoice(name));
  for (const each of TOOLS)
    page[each].addEventListener("click", () => chooseTool(each));
  page.terrain.addEventListener("click", () => edit({ terrain: Number(page.terrainChoice.value) }));
  page.refresh.addEventListener("click", () => edit({}, "refresh"));
  page.undo.addEventListener("click", () => afterHistory(game.undo()));
  page.redo.addEventListener("click", () => afterHistory(game.redo()));
  page.download.addEventListener("click", downloadGame);

  page.picture.addEventListener("mousedown", (event) => {
    if (tool === "" || event.button !== 0 || spaceHeld)
      return;
    event.preventDefault();
    lastEdited = [];
    drawOverlay();
    const tile = tileUnder(event);
    stroke = { tool, tiles: new Map(), first: tile, last: tile, pixel: pixelUnder(event), across: event.shiftKey };
    if (tile && tool === "brush")
      strokeAdd([tile.x, tile.y]);
    showSelection();
  });
  page.picture.addEventListener("mousemove", (event) => {
    if (!stroke)
      return;
    const pixel = pixelUnder(event);
    if (stroke.tool === "brush") {
      // Every tile between the last mouse position and this one.
      const from = stroke.pixel || pixel;
      const along = game.tilesAlong(chosenMap(), drawnScale, from[0], from[1], pixel[0], pixel[1]);
      if (succeeded(along))
        strokeAdd(along.tiles);
    }
    stroke.pixel = pixel;
    const tile = tileUnder(event);
    if (!tile)
      return;
    if (!stroke.first)
      stroke.first = tile;
    stroke.last = tile;
    stroke.across = event.shiftKey;
    showSelection();
  });
  document.addEventListener("mouseup", finishStroke);
}

/**
 * Draws the picture at scale, keeping the point of the map at (clientX,
 * clientY) of the window where it is (the frame's centre when not given).
 * @param {number} scale
 * @param {number} [clientX]
 * @param {number} [clientY]
 */
function zoomTo(scale, clientX, clientY) {
  if (!haveMap() || drawnScale === 0)
    return;
  scale = Math.min(limits.maxScale, Math.max(limits.minScale, scale));
  const frame = page.frame.getBoundingClientRect();
  const atX = clientX === undefined ? page.frame.clientWidth / 2 : clientX - frame.left - page.frame.clientLeft;
  const atY = clientY === undefined ? page.frame.clientHeight / 2 : clientY - frame.top - page.frame.clientTop;
  const [padLeft, padTop] = stagePadding();
  const mapX = (page.frame.scrollLeft + atX - padLeft) / drawnScale;
  const mapY = (page.frame.scrollTop + atY - padTop) / drawnScale;
  page.scale.value = String(scale);
  if (!makePicture(true))
    return;
  placeStage(mapX * drawnScale, atX, layout.width, page.frame.clientWidth, "Left", "Right");
  placeStage(mapY * drawnScale, atY, layout.height, page.frame.clientHeight, "Top", "Bottom");
  drawView(true);
}

/**
 * Scrolls the frame along one axis so that pixel at of the picture (size
 * pixels long) shows at view position into the frame (room long), with
 * room before or after the picture (the stage's padding) where it is too small or too near its end for scrolling alone.
 * @param {number} at
 * @param {number} view
 * @param {number} size
 * @param {number} room
 * @param {"Left" | "Top"} start
 * @param {"Right" | "Bottom"} end
 */
function placeStage(at, view, size, room, start, end) {
  const scroll = Math.max(0, at - view);
  const before = Math.max(0, view - at);
  const after = Math.max(0, scroll + room - before - size);
  page.stage.style["padding" + start] = before + "px";
  page.stage.style["padding" + end] = after + "px";
  page.frame["scroll" + start] = scroll;
}

// Puts the picture back at the frame's top left corner.
function resetStage() {
  page.stage.style.padding = "0";
  page.frame.scrollLeft = 0;
  page.frame.scrollTop = 0;
}

// Draws the whole picture at the largest scale at which it fits the view.
function fitToWindow() {
  if (!haveMap() || drawnScale === 0)
    return;
  resetStage();
  page.scale.value = String(Math.min(limits.maxScale, fitScale()));
  drawPicture();
}

// The largest scale at which the whole picture fits the frame's room.
function fitScale() {
  const map = maps[chosenMap()];
  const roomX = page.frame.clientWidth;
  const roomY = page.frame.clientHeight;
  const rows = layout.height / drawnScale;  // the map's rows and the grid's labels
  return Math.max(limits.minScale, Math.floor(Math.min(roomX / (map.width + 1), roomY / rows)));
}

/** @param {boolean} held */
function holdSpace(held) {
  spaceHeld = held;
  page.frame.classList.toggle("space-held", held);
}

/**
 * Starts moving the view with the middle button, or the left one while
 * space is held.
 * @param {MouseEvent} event
 */
function startPan(event) {
  if (!layout || !(event.button === 1 || (event.button === 0 && spaceHeld)))
    return;
  event.preventDefault();  // no autoscroll, no text selected
  panning = { x: event.clientX, y: event.clientY, left: page.frame.scrollLeft, top: page.frame.scrollTop,
              moved: false };
  page.frame.classList.add("panning");
}

/** @param {MouseEvent} event */
function movePan(event) {
  if (!panning)
    return;
  page.frame.scrollLeft = panning.left - (event.clientX - panning.x);
  page.frame.scrollTop = panning.top - (event.clientY - panning.y);
  panning.moved = true;
}

/** @param {KeyboardEvent} event */
function onKey(event) {
  const target = /** @type {HTMLElement} */ (event.target);
  if (target.tagName === "INPUT" || target.tagName === "SELECT")
    return;
  const key = event.key.toLowerCase();
  if (event.key === " ") {
    event.preventDefault();  // the page does not scroll
    holdSpace(true);
  } else if ((event.ctrlKey || event.metaKey) && (key === "z" || key === "y")) {
    event.preventDefault();
    afterHistory(key === "z" && !event.shiftKey ? game.undo() : game.redo());
  } else if (!event.ctrlKey && !event.metaKey && !event.altKey && key in TOOL_KEYS) {
    chooseTool(TOOL_KEYS[key]);
  } else if (!event.ctrlKey && !event.metaKey && (event.key === "+" || event.key === "=" || event.key === "-")) {
    zoomTo(drawnScale + (event.key === "-" ? -1 : 1));
  } else if (!event.ctrlKey && !event.metaKey && key === "0") {
    fitToWindow();
  } else if (heldTile && event.key in ARROW_STEPS) {
    event.preventDefault();
    moveHeldTile(ARROW_STEPS[event.key]);
  }
}

/**
 * Moves the held tile by step, round the seam of a round map; a step off
 * the map leaves it where it is.
 * @param {number[]} step
 */
function moveHeldTile(step) {
  const map = maps[chosenMap()];
  let x = heldTile.x + step[0];
  const y = heldTile.y + step[1];
  if (!map.flat)
    x = (x + map.width) % map.width;
  if ("error" in game.tile(chosenMap(), x, y))
    return;
  heldTile = { x, y };
  drawOverlay();
  showTile(x, y);
}

function connectInput() {
  page.fileInput.addEventListener("change", () => {
    openFile(page.fileInput.files[0]);
    page.fileInput.value = "";  // the same file can be chosen again
  });
  page.mapList.addEventListener("change", showMap);
  for (const control of [page.outlineStale, page.style, page.scale, page.gridStep, page.marks])
    control.addEventListener("change", () => { if (haveMap()) drawPicture(); });
  document.addEventListener("keydown", onKey);
  document.addEventListener("keyup", (event) => {
    if (event.key === " ")
      holdSpace(false);
  });
  window.addEventListener("blur", () => holdSpace(false));
  page.frame.addEventListener("scroll", () => drawView());
  window.addEventListener("resize", () => drawView());
  page.frame.addEventListener("mousedown", startPan);
  document.addEventListener("mousemove", movePan);
  document.addEventListener("mouseup", () => { panning = null; page.frame.classList.remove("panning"); });
  page.frame.addEventListener("wheel", (event) => {
    if (!haveMap())
      return;
    event.preventDefault();
    // One step a notch; more at large scales, where one pixel is little.
    const step = Math.max(1, Math.round(drawnScale / 8));
    zoomTo(drawnScale + (event.deltaY < 0 ? step : -step), event.clientX, event.clientY);
  }, { passive: false });
  page.zoomIn.addEventListener("click", () => zoomTo(drawnScale + 1));
  page.zoomOut.addEventListener("click", () => zoomTo(drawnScale - 1));
  page.zoomFit.addEventListener("click", fitToWindow);
  window.addEventListener("beforeunload", (event) => {
    if (!unsaved)
      return;
    event.preventDefault();
    event.returnValue = "";  // the browser asks whether to leave
  });

  page.picture.addEventListener("mousemove", (event) => {
    if (heldTile || stroke)
      return;
    const tile = tileUnder(event);
    if (tile)
      showTile(tile.x, tile.y);
  });
  page.picture.addEventListener("click", (event) => {
    if (tool !== "" || spaceHeld)
      return;  // a click of a tool is its stroke; with space, a pan
    const tile = tileUnder(event);
    heldTile = tile && !(heldTile && heldTile.x === tile.x && heldTile.y === tile.y) ? tile : null;
    lastEdited = [];
    drawOverlay();
    if (tile)
      showTile(tile.x, tile.y);
  });

  document.addEventListener("dragover", (event) => {
    event.preventDefault();
    document.body.classList.add("dragging");
  });
  document.addEventListener("dragleave", () => document.body.classList.remove("dragging"));
  document.addEventListener("drop", (event) => {
    event.preventDefault();
    document.body.classList.remove("dragging");
    openFile(event.dataTransfer.files[0]);
  });
}

createCiv2Maps().then((library) => {
  game = new library.PageGame();
  connectInput();
  connectTools(library);
  connectMapSettings(library);
  document.body.dataset.ready = "true";
});
