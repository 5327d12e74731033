-- A library of schema version 4: route segments carry their own point data
-- and waypoints have no style column. Route 30 mixes a waypoint reference
-- and a point of its own.
PRAGMA page_size=1024;
PRAGMA encoding='UTF-8';
PRAGMA auto_vacuum=1;
CREATE TABLE config(version INTEGER);
INSERT INTO config(version) VALUES (4);
CREATE TABLE objects(id INTEGER PRIMARY KEY, class INTEGER, locked INTEGER, deleted INTEGER, name TEXT, description TEXT, url TEXT, date_created INTEGER, date_modified INTEGER, data BLOB);
CREATE VIRTUAL TABLE bounds USING rtree(id INTEGER PRIMARY KEY, min_lon REAL, max_lon REAL, min_lat REAL, max_lat REAL);
CREATE TABLE styles(id INTEGER PRIMARY KEY, stroke_width REAL, stroke_dash TEXT, stroke_colour INTEGER, fill_colour INTEGER, path_mode INTEGER);
CREATE INDEX idx_objects_class ON objects (class);
CREATE TABLE lines(id INTEGER PRIMARY KEY, distance REAL);
CREATE TABLE line_points(line_id INTEGER, point_index INTEGER, lat REAL, lon REAL, alt REAL);
CREATE INDEX idx_line_points ON line_points (line_id);
CREATE TABLE polygons(id INTEGER PRIMARY KEY, area REAL);
CREATE TABLE polygon_points(polygon_id INTEGER, point_index INTEGER, lat REAL, lon REAL, alt REAL);
CREATE TABLE polygon_loops(polygon_id INTEGER, loop_index INTEGER, point_index INTEGER);
CREATE INDEX idx_polygon_points ON polygon_points (polygon_id);
CREATE INDEX idx_polygon_loops  ON polygon_loops  (polygon_id);
CREATE TABLE routes(id INTEGER PRIMARY KEY, type INTEGER, distance REAL, duration REAL);
CREATE TABLE route_segments(route_id INTEGER, segment_index INTEGER, routepoint_name TEXT, routepoint_type INTEGER, routepoint_lat REAL, routepoint_lon REAL, routepoint_alt REAL, waypoint_id INTEGER);
CREATE TABLE route_links(route_id INTEGER, segment_index INTEGER, link_index INTEGER, road_name TEXT, entry_name TEXT, distance REAL, duration REAL, function INTEGER);
CREATE TABLE route_points(route_id INTEGER, segment_index INTEGER, link_index INTEGER, point_index INTEGER, lat REAL, lon REAL, alt REAL);
CREATE INDEX idx_route_segments ON route_segments (route_id);
CREATE INDEX idx_route_links    ON route_links    (route_id, segment_index);
CREATE INDEX idx_route_points   ON route_points   (route_id, segment_index, link_index);
CREATE TABLE tracks(id INTEGER PRIMARY KEY, type INTEGER, distance REAL, duration REAL);
CREATE TABLE track_points(track_id INTEGER, segment_index INTEGER, point_index INTEGER, lat REAL, lon REAL, alt REAL, vel_north REAL, vel_east REAL, vel_up REAL, acc_horiz REAL, acc_vert REAL, time REAL);
CREATE INDEX idx_track_points ON track_points (track_id, segment_index);
CREATE TABLE waypoints(id INTEGER PRIMARY KEY, type INTEGER, distance REAL, lat REAL, lon REAL, alt REAL);
CREATE TABLE query_objects(query_id INTEGER, object_id INTEGER);
CREATE INDEX idx_query_objects_qid ON query_objects (query_id);
CREATE INDEX idx_query_objects_oid ON query_objects (object_id);

INSERT INTO objects(id, class, locked, deleted, name) VALUES (1, 104, 0, 0, 'Home');
INSERT INTO objects(id, class, locked, deleted, name) VALUES (2, 104, 0, 0, 'Work');
INSERT INTO waypoints VALUES (1, 1045, 0, 51.5, -0.1, 10);
INSERT INTO waypoints VALUES (2, 1102, 0, 51.6, -0.2, 20);
INSERT INTO bounds VALUES (1, -0.1, -0.1, 51.5, 51.5);
INSERT INTO bounds VALUES (2, -0.2, -0.2, 51.6, 51.6);

INSERT INTO objects(id, class, locked, deleted, name) VALUES (30, 102, 0, 0, 'Mixed');
INSERT INTO routes VALUES (30, 1, 1500, 90);
INSERT INTO bounds VALUES (30, -0.4, -0.1, 51.5, 51.8);
INSERT INTO route_segments VALUES (30, 0, NULL, NULL, NULL, NULL, NULL, 1);
INSERT INTO route_segments VALUES (30, 1, 'Corner', 1058, 51.8, -0.4, 5, 0);
INSERT INTO route_segments VALUES (30, 2, NULL, NULL, NULL, NULL, NULL, 2);
INSERT INTO route_links VALUES (30, 0, 0, 'Mill Lane', 'Exit 2', 700, 40, 2);
INSERT INTO route_points VALUES (30, 0, 0, 0, 51.5, -0.1, 0);
INSERT INTO route_points VALUES (30, 0, 0, 1, 51.8, -0.4, 0);

INSERT INTO objects(id, class, locked, deleted, name) VALUES (40, 103, 0, 0, 'Walk');
INSERT INTO tracks VALUES (40, 1, 100, 50);
INSERT INTO bounds VALUES (40, -0.1, -0.1, 51.5, 51.5);
INSERT INTO track_points VALUES (40, 0, 0, 51.5, -0.1, 1, 0, 0, 0, 5, 8, 100);
INSERT INTO track_points VALUES (40, 0, 1, 51.5001, -0.1001, 2, 0, 0, 0, 5, 8, 110);

INSERT INTO objects(id, class, locked, deleted, name) VALUES (50, 200, 0, 0, 'Folder');
INSERT INTO objects(id, class, locked, deleted, name) VALUES (51, 201, 0, 0, 'Inner');
INSERT INTO query_objects VALUES (50, 51);
INSERT INTO query_objects VALUES (51, 1);
