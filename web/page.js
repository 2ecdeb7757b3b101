// The page's own script: it reads the chosen file's bytes, hands them to the
// library compiled to WebAssembly, draws the pictures the library makes and
// shows its texts. Everything that reads or computes a game runs in the
// library; this script only draws and handles input.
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
};

let game = null;        // the library's PageGame
let drawnScale = 0;     // the scale of the picture on the canvas
let heldTile = null;    // { x, y } of a clicked tile, kept while hovering elsewhere
let shownTile = "";     // the tile whose fields the panel shows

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
  showMap();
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
    if (heldTile)
      return;
    const tile = tileUnder(event);
    if (tile)
      showTile(tile.x, tile.y);
  });
  page.picture.addEventListener("click", (event) => {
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
  document.body.dataset.ready = "true";
});
