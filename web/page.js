// The page's own script: it reads the chosen file's bytes, hands them to the
// library compiled to WebAssembly, draws the pictures the library makes,
// shows its texts, turns the designer's strokes into the library's edits and
// downloads what the library writes. Everything that reads, computes or
// writes a game runs in the library; this script only draws and handles
// input.
"use strict";

const page = {
  fileInput: document.getElementById("file-input"),
  message: document.getElementById("message"),
  mapList: document.getElementById("map-list"),
  style: document.getElementById("style"),
  scale: document.getElementById("scale"),
  outlineStale: document.getElementById("outline-stale"),
  picture: document.getElementById("picture"),
  tilePanel: document.getElementById("tile-panel"),
  summary: document.getElementById("summary"),
  analysis: document.getElementById("analysis"),
  editAction: document.getElementById("edit-action"),
  fertilityValue: document.getElementById("fertility-value"),
  brush: document.getElementById("tool-brush"),
  rectangle: document.getElementById("tool-rectangle"),
  terrainChoice: document.getElementById("terrain-choice"),
  terrain: document.getElementById("tool-terrain"),
  refresh: document.getElementById("refresh"),
  undo: document.getElementById("undo"),
  redo: document.getElementById("redo"),
  download: document.getElementById("download"),
  editStatus: document.getElementById("edit-status"),
  version: document.getElementById("version"),
};

let game = null;        // the library's PageGame
let drawnScale = 0;     // the scale of the picture on the canvas
let heldTile = null;    // { x, y } of a clicked tile, kept while hovering elsewhere
let shownTile = "";     // the tile whose fields the panel shows
let tool = "";          // "brush", "rectangle" or "" (inspect)
let stroke = null;      // the drag in progress: { tiles: Map of "x,y" -> [x, y], first, last }

function showMessage(text) {
  page.message.textContent = text;
  page.message.hidden = text === "";
}

// The library answers { error } when it refuses; anything else is a result.
function succeeded(answer) {
  if (answer.error !== undefined) {
    showMessage(answer.error);
    return false;
  }
  return true;
}

function chosenMap() {
  return Number(page.mapList.value);
}

function chosenScale() {
  const scale = Math.round(Number(page.scale.value));
  const min = Number(page.scale.min), max = Number(page.scale.max);
  return Math.min(max, Math.max(min, Number.isFinite(scale) ? scale : 4));
}

function listMaps(maps) {
  page.mapList.replaceChildren();
  for (const map of maps) {
    const option = document.createElement("option");
    option.value = String(map.index);
    option.textContent = "Map " + map.index + " (" + map.width + " x " + map.height + ")";
    page.mapList.append(option);
  }
  page.mapList.disabled = maps.length < 2;
}

function drawPicture() {
  const scale = chosenScale();
  const drawn = game.draw(chosenMap(), scale, page.style.value, page.outlineStale.checked);
  if (!succeeded(drawn))
    return;
  page.picture.width = drawn.width;
  page.picture.height = drawn.height;
  page.picture.getContext("2d").putImageData(new ImageData(drawn.pixels, drawn.width, drawn.height), 0, 0);
  drawnScale = scale;
}

function showText(element, answer) {
  element.textContent = succeeded(answer) ? answer.text : "";
}

function showMap() {
  showMessage("");
  heldTile = null;
  shownTile = "";
  page.tilePanel.textContent = "";
  drawPicture();
  showText(page.summary, game.summary(chosenMap()));
  showText(page.analysis, game.analysis(chosenMap()));
  document.body.dataset.shown = page.mapList.dataset.file + ":" + chosenMap();
}

function showTile(x, y) {
  const key = chosenMap() + ":" + x + "," + y;
  if (key === shownTile)
    return;
  shownTile = key;
  const answer = game.tile(chosenMap(), x, y);
  page.tilePanel.textContent = answer.error !== undefined ? answer.error : answer.text;
}

// The tile under a mouse event, or null off the map.
function tileUnder(event) {
  if (drawnScale === 0)
    return null;
  const bounds = page.picture.getBoundingClientRect();
  const px = Math.floor((event.clientX - bounds.left) * page.picture.width / bounds.width);
  const py = Math.floor((event.clientY - bounds.top) * page.picture.height / bounds.height);
  const position = game.tileAt(chosenMap(), drawnScale, px, py);
  return position.error === undefined && position.onMap ? position : null;
}

async function openFile(file) {
  if (!file)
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
  page.mapList.dataset.file = opened.name;
  listMaps(opened.maps);
  page.download.disabled = false;
  page.editStatus.textContent = "";
  showHistory(game.history());
  showMap();
}

function haveMap() {
  return page.mapList.options.length > 0;
}

function showHistory(state) {
  page.undo.disabled = !state.canUndo;
  page.redo.disabled = !state.canRedo;
}

// Redraws the map and its texts after the library changed it, keeping the
// tile the panel shows.
function showEdited() {
  const tile = shownTile;
  drawPicture();
  showText(page.summary, game.summary(chosenMap()));
  showText(page.analysis, game.analysis(chosenMap()));
  if (tile !== "") {
    shownTile = "";
    const [x, y] = tile.split(":")[1].split(",").map(Number);
    showTile(x, y);
  }
  showHistory(game.history());
  document.body.dataset.edits = String(Number(document.body.dataset.edits || 0) + 1);
}

// Asks the library for one edit of the chosen map: the action chosen, on
// the tiles named by how and numbers (see PageGame.edit).
function edit(how, numbers, action = page.editAction.value) {
  if (!haveMap())
    return;
  showMessage("");
  const value = Math.round(Number(page.fertilityValue.value));
  const result = game.edit(action, chosenMap(), Number.isFinite(value) ? value : -1, how, numbers);
  if (!succeeded(result))
    return;
  page.editStatus.textContent = result.changed + " of " + result.chosen + " tiles changed";
  showEdited();
}

function chooseTool(name) {
  tool = tool === name ? "" : name;
  page.brush.setAttribute("aria-pressed", String(tool === "brush"));
  page.rectangle.setAttribute("aria-pressed", String(tool === "rectangle"));
  page.picture.className = tool;
}

function strokeAdd(tile) {
  const key = tile.x + "," + tile.y;
  if (!stroke.tiles.has(key))
    stroke.tiles.set(key, [tile.x, tile.y]);
  stroke.last = tile;
}

// The rectangle between two tiles, as the area x0,y0,x1,y1 from the least
// corner to the greatest.
function areaBetween(a, b) {
  return [Math.min(a.x, b.x), Math.min(a.y, b.y), Math.max(a.x, b.x), Math.max(a.y, b.y)];
}

function finishStroke() {
  if (!stroke)
    return;
  const done = stroke;
  stroke = null;
  if (done.tool === "brush" && done.tiles.size > 0)
    edit("tiles", [].concat(...done.tiles.values()));
  else if (done.tool === "rectangle" && done.last)
    edit("area", areaBetween(done.first, done.last));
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
}

function afterHistory(state) {
  if (!succeeded(state) || state.map < 0)
    return;
  if (state.map !== chosenMap()) {
    page.mapList.value = String(state.map);
    showMap();
  }
  showEdited();
}

function connectTools(library) {
  page.version.textContent = library.PageGame.version();
  library.terrainNames().forEach((name, code) => {
    const option = document.createElement("option");
    option.value = String(code);
    option.textContent = name;
    page.terrainChoice.append(option);
  });
  page.brush.addEventListener("click", () => chooseTool("brush"));
  page.rectangle.addEventListener("click", () => chooseTool("rectangle"));
  page.terrain.addEventListener("click", () => edit("terrain", [Number(page.terrainChoice.value)]));
  page.refresh.addEventListener("click", () => edit("map", [], "refresh"));
  page.undo.addEventListener("click", () => afterHistory(game.undo()));
  page.redo.addEventListener("click", () => afterHistory(game.redo()));
  page.download.addEventListener("click", downloadGame);

  page.picture.addEventListener("mousedown", (event) => {
    if (tool === "" || event.button !== 0)
      return;
    event.preventDefault();
    const tile = tileUnder(event);
    stroke = { tool, tiles: new Map(), first: tile, last: tile };
    if (tile && tool === "brush")
      strokeAdd(tile);
  });
  page.picture.addEventListener("mousemove", (event) => {
    if (!stroke)
      return;
    const tile = tileUnder(event);
    if (!tile)
      return;
    if (!stroke.first)
      stroke.first = tile;
    if (stroke.tool === "brush")
      strokeAdd(tile);
    else
      stroke.last = tile;
  });
  document.addEventListener("mouseup", finishStroke);
}

function connectInput() {
  page.fileInput.addEventListener("change", () => {
    openFile(page.fileInput.files[0]);
    page.fileInput.value = "";  // the same file can be chosen again
  });
  page.mapList.addEventListener("change", showMap);
  page.outlineStale.addEventListener("change", () => { if (page.mapList.options.length) drawPicture(); });
  page.style.addEventListener("change", () => { if (page.mapList.options.length) drawPicture(); });
  page.scale.addEventListener("change", () => { if (page.mapList.options.length) drawPicture(); });

  page.picture.addEventListener("mousemove", (event) => {
    if (heldTile || stroke)
      return;
    const tile = tileUnder(event);
    if (tile)
      showTile(tile.x, tile.y);
  });
  page.picture.addEventListener("click", (event) => {
    if (tool !== "")
      return;  // a click of a tool is its stroke
    const tile = tileUnder(event);
    heldTile = tile && !(heldTile && heldTile.x === tile.x && heldTile.y === tile.y) ? tile : null;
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
  document.body.dataset.ready = "true";
});
