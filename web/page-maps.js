// The page's controls of the map as a whole, after page.js in the same
// script: a map-only file's start positions drawn as numbered marks that
// can be dragged to another tile, the resource seed whose marks follow it,
// and "New map…", which makes a map from a seed or a heightmap as civ2maps
// make does, with a preview first. Every change is the library's (WebMaking.cpp) and an
// edit that undo takes back, as the tile edits are.
// @ts-check
"use strict";

const mapsPage = {
  /** @type {HTMLButtonElement} */ newMap: byId("new-map"),
  /** @type {HTMLInputElement} */ seed: byId("resource-seed"),
  /** @type {HTMLInputElement} */ showStarts: byId("show-starts"),
  /** @type {HTMLElement} */ startsTitle: byId("starts-title"),
  /** @type {HTMLElement} */ startsList: byId("starts-list"),
  /** @type {HTMLDialogElement} */ dialog: byId("new-map-dialog"),
  /** @type {HTMLFormElement} */ form: byId("new-map-form"),
  /** @type {HTMLCanvasElement} */ preview: byId("new-map-preview"),
  /** @type {HTMLElement} */ report: byId("new-map-report"),
  /** @type {HTMLButtonElement} */ make: byId("new-map-make"),
  /** @type {HTMLInputElement} */ name: byId("new-map-name"),
  /** @type {HTMLInputElement} */ flat: byId("new-map-flat"),
  /** @type {HTMLInputElement} */ resourceSeed: byId("new-map-resource-seed"),
  /** @type {HTMLInputElement} */ heights: byId("new-map-heights"),
  /** @type {HTMLButtonElement} */ heightsClear: byId("new-map-heights-clear"),
};

// The dialog's number fields by the MakeRequest field each fills.
const MAKE_FIELDS = {
  width: "new-map-width", height: "new-map-height", seed: "new-map-seed", land: "new-map-land",
  landForm: "new-map-land-form", climate: "new-map-climate", temperature: "new-map-temperature",
  age: "new-map-age", civs: "new-map-civs", rivers: "new-map-rivers", north: "new-map-north",
  south: "new-map-south",
};
// The preview is drawn at the largest scale that keeps it about this wide.
const PREVIEW_PIXELS = 480;

/** @type {MapGame} */
let mapGame;
/** @type {Civ2MapsLibrary} */
let mapsLibrary;
/** @type {StartSlot[]} */
let startSlots = [];     // the open map-only file's slots; none for a saved game
/**
 * The start being dragged: its slot and the tile under the mouse now.
 * @type {{ slot: number, tile: Tile | null } | null}
 */
let startDrag = null;
let swallowClick = false; // the click that ends a drag holds no tile
/** @type {Heightmap | null} */
let heightmap = null;     // the heightmap chosen for a new map, decoded

// Shows the seed and the start positions of the map shown, and redraws
// their marks unless redraw is false (the caller draws the overlay next);
// called whenever the map is shown or edited.
function showMapSettings(redraw = true) {
  const seed = haveMap() ? mapGame.resourceSeed(chosenMap()) : null;
  mapsPage.seed.disabled = !seed || "error" in seed;
  mapsPage.seed.value = seed && !("error" in seed) ? String(seed.seed) : "";
  const starts = haveMap() ? mapGame.starts() : null;
  const listed = starts !== null && !("error" in starts);  // only a map-only file has them
  startSlots = listed ? starts.slots : [];
  mapsPage.startsList.textContent = listed ? starts.text : "";
  mapsPage.startsList.hidden = mapsPage.startsTitle.hidden = !listed;
  if (redraw)
    drawOverlay();
}

/**
 * Draws each set start of the map as a numbered disc in its tile's middle,
 * the one being dragged on the tile under the mouse.
 * @param {CanvasRenderingContext2D} context
 * @param {number} scale
 */
function drawStartMarks(context, scale) {
  if (!mapsPage.showStarts.checked)
    return;
  const radius = Math.max(6, Math.round(scale * 0.6));
  context.font = "bold " + Math.round(radius * 1.2) + "px sans-serif";
  context.textAlign = "center";
  context.textBaseline = "middle";
  for (const start of startSlots) {
    if (!start.set || !start.onMap)
      continue;
    const dragged = startDrag !== null && startDrag.slot === start.slot;
    const tile = dragged && startDrag.tile ? startDrag.tile : start;
    const cx = (tile.x + 1) * scale, cy = (tile.y + 0.5) * scale;
    context.beginPath();
    context.arc(cx, cy, radius, 0, 2 * Math.PI);
    context.fillStyle = dragged ? "rgba(200, 30, 30, 0.6)" : "#c81e1e";
    context.fill();
    context.lineWidth = 1.5;
    context.strokeStyle = "#fff";
    context.stroke();
    context.fillStyle = "#fff";
    context.fillText(String(start.slot), cx, cy + 0.5);
  }
}

/**
 * The set start on tile, the lowest slot when several share it, or null.
 * @param {Tile | null} tile
 */
function startOn(tile) {
  if (!tile || !mapsPage.showStarts.checked)
    return null;
  return startSlots.find((start) => start.set && start.onMap && start.x === tile.x && start.y === tile.y) || null;
}

/** @param {MouseEvent} event */
function beginStartDrag(event) {
  swallowClick = false;
  if (tool !== "" || event.button !== 0)
    return;
  const start = startOn(tileUnder(event));
  if (!start)
    return;
  event.preventDefault();
  event.stopImmediatePropagation();
  startDrag = { slot: start.slot, tile: { x: start.x, y: start.y } };
  page.picture.classList.add("start-drag");
}

/** @param {MouseEvent} event */
function followStartDrag(event) {
  if (!startDrag)
    return;
  const tile = tileUnder(event);
  if (tile)
    startDrag.tile = tile;
  drawOverlay();
}

// Puts the dragged start on the tile where the mouse let go, as
// civ2maps starts --set does; a drag back to its own tile changes nothing.
function finishStartDrag() {
  if (!startDrag)
    return;
  const { slot, tile } = startDrag;
  startDrag = null;
  page.picture.classList.remove("start-drag");
  const start = startSlots.find((each) => each.slot === slot);
  if (!tile || !start || (tile.x === start.x && tile.y === start.y)) {
    drawOverlay();
    return;
  }
  swallowClick = true;
  showMessage("");
  const result = mapGame.setStart(slot, tile.x, tile.y);
  if (!succeeded(result)) {
    drawOverlay();
    return;
  }
  lastEdited = [];
  page.editStatus.textContent = "start " + slot + " moved to " + tile.x + "," + tile.y;
  showEdited();
}

// Stores the seed typed, as civ2maps seed does, and shows its special
// resources' marks at once.
function storeSeed() {
  if (!haveMap())
    return;
  const seed = Number(mapsPage.seed.value.trim());
  if (mapsPage.seed.value.trim() === "" || !Number.isInteger(seed) || seed < 0 || seed > 65535) {
    showMessage("Resource seed: type a whole number from 0 to 65535.");
    return;
  }
  showMessage("");
  const result = mapGame.storeSeed(chosenMap(), seed);
  if (!succeeded(result) || result.changed === 0)
    return;  // the same seed: no edit
  page.marks.checked = true;
  lastEdited = [];
  page.editStatus.textContent = "resource seed " + seed;
  showEdited();
}

// The map the dialog's knobs describe.
/** @returns {MakeRequest} */
function makeRequest() {
  /** @type {any} */
  const request = { flat: mapsPage.flat.checked };
  for (const [field, id] of Object.entries(MAKE_FIELDS))
    request[field] = Number(byId(id).value);
  if (mapsPage.resourceSeed.value.trim() !== "")
    request.resourceSeed = Number(mapsPage.resourceSeed.value);
  if (heightmap)
    request.heightmap = heightmap;
  return request;
}

/**
 * The pixels of a picture file as the browser decodes it, without colour
 * management, so that a grey pixel keeps its stored grey.
 * @param {File} file
 * @returns {Promise<Heightmap>}
 */
async function decodeHeightmap(file) {
  const bitmap = await createImageBitmap(file, { colorSpaceConversion: "none", premultiplyAlpha: "none" });
  const canvas = document.createElement("canvas");
  canvas.width = bitmap.width;
  canvas.height = bitmap.height;
  const context = canvas.getContext("2d");
  context.drawImage(bitmap, 0, 0);
  bitmap.close();
  return { width: canvas.width, height: canvas.height,
           pixels: context.getImageData(0, 0, canvas.width, canvas.height).data };
}

// Takes the heightmap chosen (or none) and previews the map made from it.
async function chooseHeightmap() {
  const file = mapsPage.heights.files[0];
  heightmap = null;
  if (file) {
    try {
      heightmap = await decodeHeightmap(file);
    } catch (error) {
      mapsPage.heights.value = "";
      mapsPage.report.textContent = "cannot read " + file.name + " as a picture: " + error.message;
      mapsPage.make.disabled = true;
      return;
    }
  }
  previewNewMap();
}

/** @param {MakeReport} report */
function describeMade(report) {
  return report.tiles + " tiles, " + report.landTiles + " land (" +
         Math.floor(report.landTiles * 100 / report.tiles) + "%), " + report.riverTiles + " with a river; " +
         report.landBodies + " bodies of land, " + report.waterBodies + " of water; start positions " +
         report.startsPlaced + " of " + report.startsWanted;
}

// Draws the map the knobs would make, or says why it cannot be made.
function previewNewMap() {
  const request = makeRequest();
  const scale = Math.max(1, Math.min(8, Math.floor(PREVIEW_PIXELS / (request.width + 1))));
  const preview = mapsLibrary.previewMap(request, scale);
  const context = mapsPage.preview.getContext("2d");
  if ("error" in preview) {
    mapsPage.report.textContent = preview.error;
    mapsPage.make.disabled = true;
    context.clearRect(0, 0, mapsPage.preview.width, mapsPage.preview.height);
    return;
  }
  mapsPage.preview.width = preview.width;
  mapsPage.preview.height = preview.height;
  context.putImageData(new ImageData(preview.pixels, preview.width, preview.height), 0, 0);
  mapsPage.report.textContent = (heightmap ? "From the heightmap: " : "From the seed: ") +
                                describeMade(preview.report);
  mapsPage.make.disabled = false;
}

// Makes the map and opens it in the page, not yet downloaded.
function makeNewMap() {
  const name = mapsPage.name.value.trim();
  if (!mayDiscardEdits(name))
    return;
  const made = mapGame.makeMap(makeRequest(), name);
  if ("error" in made) {
    mapsPage.report.textContent = made.error;
    return;
  }
  mapsPage.dialog.close();
  showOpened(made);
  page.editStatus.textContent = "made " + describeMade(made.report);
  markUnsaved(true);
}

/** @param {Civ2MapsLibrary} library */
function connectMapSettings(library) {
  mapsLibrary = library;
  mapGame = game.core();
  mapsPage.seed.addEventListener("change", storeSeed);
  mapsPage.showStarts.addEventListener("change", drawOverlay);
  // Before page.js's own handlers: a press on a start drags it.
  page.picture.addEventListener("mousedown", beginStartDrag, { capture: true });
  page.picture.addEventListener("click", (event) => {
    if (swallowClick)
      event.stopImmediatePropagation();
    swallowClick = false;
  }, { capture: true });
  document.addEventListener("mousemove", followStartDrag);
  document.addEventListener("mouseup", finishStartDrag);
  mapsPage.newMap.addEventListener("click", () => {
    mapsPage.dialog.showModal();
    previewNewMap();
  });
  mapsPage.form.addEventListener("change", (event) => {
    if (event.target !== mapsPage.heights)
      previewNewMap();
  });
  mapsPage.heights.addEventListener("change", chooseHeightmap);
  mapsPage.heightsClear.addEventListener("click", () => {
    mapsPage.heights.value = "";
    chooseHeightmap();
  });
  mapsPage.make.addEventListener("click", makeNewMap);
}
