"""The five bow patterns, shared by the map's bow pattern dialog (make_dialogs.py) and the level
scene and arrow (make_level_scene.py), so the card a player picks and the bow in the level match.

Per pattern:
  name, short   the designer's name and the word on the dialog card
  bow           the bow material: painted at level start over the riser and limbs
  trim          string nocks at the limb tips and the grip wrap (keep their own colour)
  tip           shape of the nocks: "sphere" or "cone"
  shape         the limbs: "longbow" (one sweep back to the tips) or "recurve" (tips curl forward)
  price, drift  the card's price in gems (0: owned from the start) and its drift note
  shaft         the arrow material: painted on every new arrow's "arrowMesh"
  head, fletch  the arrow decoration: head colour, vane colour
  vanes, vane   number of vanes and their shape ("box" straight cut, "disc" round shield)
  crest         the cresting band painted round the shaft in front of the vanes
"""

PATTERNS = [
    dict(name="Classic wood", short="Classic", bow="#8B5A2B", trim="#EFE3C8", tip="sphere", shape="longbow",
         price=0, drift="strong drift",
         shaft="#C8A165", head="#6E6E6E", fletch="#E63946", vanes=3, vane="box", crest="#5A3A1E"),
    dict(name="Hunter green", short="Hunter", bow="#2E7D32", trim="#3E2A1A", tip="sphere", shape="longbow",
         price=40, drift="drift",
         shaft="#7A8B4A", head="#2B2D2F", fletch="#D9C27A", vanes=4, vane="box", crest="#1B3D1D"),
    dict(name="Royal blue", short="Royal", bow="#1565C0", trim="#F2C94C", tip="cone", shape="recurve",
         price=80, drift="light drift",
         shaft="#E8EEF7", head="#F2C94C", fletch="#FFFFFF", vanes=3, vane="disc", crest="#1565C0"),
    dict(name="Ember red", short="Ember", bow="#C62828", trim="#1A1A1A", tip="cone", shape="recurve",
         price=150, drift="no drift",
         shaft="#3A1F1A", head="#FF8F00", fletch="#FFB300", vanes=4, vane="disc", crest="#FF5722"),
    dict(name="Shadow black", short="Shadow", bow="#212121", trim="#B0BEC5", tip="sphere", shape="recurve",
         price=250, drift="no drift",
         shaft="#263238", head="#CFD8DC", fletch="#7E57C2", vanes=3, vane="box", crest="#B0BEC5"),
]
